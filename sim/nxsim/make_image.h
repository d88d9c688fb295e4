// "nxsim make-image": writes a firmware image file for the program and its units.
#pragma once

namespace nx::sim {

int MakeImageMain(int argc, char** argv);

}  // namespace nx::sim
