#pragma once
// The `profile` command: look at and edit the player's profile without starting the game.
#include <iosfwd>
#include <string>
#include <vector>

// `args` are the words after `profile`: list | get KEY | set KEY INT | set-string KEY TEXT | delete-all.
// Returns the exit status: 0 done, 1 the change could not be saved, 2 a bad command line or a missing key.
// A bad command line writes nothing and does not create the profile.
int RunProfileCommand(const std::vector<std::string>& args, const std::string& profilePath, std::ostream& out,
                      std::ostream& err);
int RunProfileCommand(const std::vector<std::string>& args, const std::string& profilePath);  // stdout, stderr
