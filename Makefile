# Thin wrappers over scripts/setup, the CMake presets and CTest; README.md tells what each is for.
#   make play [ARGS="--scene Menu"]   install what is missing, build the game, start it
#   make build                        build everything of the release preset (game, tests, benchmarks)
#   make test                         build the game and the sanitised tests, run every test
#   make bench [BENCH_ARGS=...]       build the release preset and run the benchmarks (the web frame too,
#                                     once make web has built the page)
#   make web | make serve | make web-test   the web build in build/web, served, tested in a browser
#   make balance [BALANCE_ARGS=...]   bot battles of every tank and level: build/balance/balance.{csv,png}
#   make format | make clean

JOBS ?= $(shell nproc)
ARGS ?=
BENCH_ARGS ?=
BALANCE_ARGS ?=
# Debian's interpreter, which has Debian's matplotlib (scripts/setup installs it).
PYTHON ?= /usr/bin/python3

# Our make's job flags must not reach the make that CMake drives: it gets -j$(JOBS) of its own.
CMAKE := env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake

# The web build's browser test runs with the others where Emscripten is installed (scripts/setup --web).
ifneq ($(shell command -v emcc 2>/dev/null),)
WEB_TEST := $(MAKE) --no-print-directory web-test
else
WEB_TEST := echo "make test: the web test was skipped: emscripten is not installed (scripts/setup --web)"
endif
# emcc's optimiser needs the JavaScript parser from Debian's node-acorn.
WEB_ENV := env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL NODE_PATH=/usr/share/nodejs

.PHONY: setup configure-release configure-asan play build test bench balance format clean setup-web web serve web-test
.NOTPARALLEL:

setup:
	@bash scripts/setup

# Configuring an existing build folder takes a second and rebuilds nothing; it picks up edited presets.
configure-release: setup
	$(CMAKE) --preset release

configure-asan: setup
	$(CMAKE) --preset asan

play: configure-release
	$(CMAKE) --build --preset release --target tanks -j $(JOBS)
	./build/tanks $(ARGS)

build: configure-release
	$(CMAKE) --build --preset release -j $(JOBS)

# Every test runs in the sanitised build. The release tree builds only the game (the screenshot and
# determinism across builds run it) and the few checks labelled "optimised", which run there.
test: configure-release configure-asan
	$(CMAKE) --build --preset release --target optimised_checks -j $(JOBS)
	$(CMAKE) --build --preset asan -j $(JOBS)
	@status=0; \
	ctest --preset asan -j $(JOBS) --no-tests=error || status=1; \
	ctest --preset release -L optimised -j $(JOBS) || status=1; \
	$(WEB_TEST) || status=1; \
	exit $$status

# Every executable build/bench/*_bench is a benchmark program; bench/web_frame.mjs measures the page.
bench: build
	@set -e; found=0; \
	for b in build/bench/*_bench; do \
	    [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	    found=1; echo "== $$b"; "$$b" $(BENCH_ARGS); \
	done; \
	[ $$found = 1 ] || { echo "make bench: no build/bench/*_bench programs were built" >&2; exit 1; }; \
	echo "== bench/web_frame.mjs"; \
	if [ ! -f build/web/index.html ]; then echo "make bench: the web frame was skipped: no web build (make web)"; \
	elif [ ! -d web/node_modules/playwright-core ] || ! command -v chromium >/dev/null; then \
	    echo "make bench: the web frame was skipped: no playwright-core or chromium (scripts/setup --web)"; \
	else node bench/web_frame.mjs; fi

# README "Balance": the optimised game plays the battles, one process per core.
balance: configure-release
	$(CMAKE) --build --preset release --target tanks -j $(JOBS)
	$(PYTHON) scripts/balance.py --exe build/tanks --out build/balance --jobs $(JOBS) $(BALANCE_ARGS)

# The page (README "Web build"): build/web holds everything a browser loads.
setup-web:
	@bash scripts/setup --web

web: setup-web
	@$(WEB_ENV) emcmake cmake -S . -B build/web-cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
	$(WEB_ENV) cmake --build build/web-cmake -j $(JOBS)
	@cat build/web-sizes.txt

# Every address of this machine, so a phone on the same network can open the page.
serve: web
	node web/serve.mjs build/web 8080

web-test: web
	cd web && node --test --test-reporter=spec test/

format:
	@command -v clang-format >/dev/null || { echo "make format needs clang-format (apt-get install it)" >&2; exit 1; }
	find $(wildcard src tests bench) \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 -r clang-format -i

clean:
	rm -rf build
