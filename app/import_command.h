#pragma once
// quorvane-draw --import FILE RUNDIR [--sheet N] [--header-row N|none] [--columns LIST]
//               [--dry-run]
// The import of the stage's 导入参与名单… for scripts and for checking a file without the
// stage: the same reading, the same guesses, the same entries, the same replacement.

// argv[1] is "--import". The exit code: 0 done, 1 refused, 2 bad arguments.
int importCommand(int argc, char** argv);
