# shellcheck shell=bash source-path=SCRIPTDIR
# Helpers for the end-to-end tests: a real X server, the real program in a fresh run
# directory, xdotool for the operator's hands, files and screenshots for the checks.
# Sourced by the test scripts; every test runs with `set -euo pipefail`.
#
# A test sets before sourcing it (CMake passes them to every end-to-end test):
#   E2E_BINARY              the quorvane binary a run directory gets
#   E2E_RUN_TEMPLATE        the laid-out run directory (wav/, the list, the background)
#   E2E_CIPHER_PASS_PHRASE  the build's pass phrase of the settings file's cipher
#   E2E_SHOTS               where screenshots go (default /tmp/quorvane-e2e-shots)
#   E2E_DRAW                the quorvane-draw binary (only verify_draws needs it)
# Sourcing it starts nothing: it defines the helpers, makes the screenshot folder and the list
# of run directories, and installs an EXIT trap that kills the processes the test started
# (start_x, start_app). A test that sets a trap of its own calls e2e_cleanup from it.
#
# The helpers by topic, in lib/: processes.sh (the X server, the program, windows, waiting),
# screenshots.sh, event_files.sh (run directories, settings, lists, records) and
# operator_input.sh (keys, pointer, menu, dialogs).

E2E_BINARY=${E2E_BINARY:?path of the quorvane binary}
E2E_RUN_TEMPLATE=${E2E_RUN_TEMPLATE:?path of the laid-out run directory}
E2E_CIPHER_PASS_PHRASE=${E2E_CIPHER_PASS_PHRASE?pass phrase of the settings file cipher}
E2E_SHOTS=${E2E_SHOTS:-/tmp/quorvane-e2e-shots}

e2e_lib=$(dirname "${BASH_SOURCE[0]}")/lib
# shellcheck source=lib/processes.sh
source "$e2e_lib/processes.sh"
# shellcheck source=lib/screenshots.sh
source "$e2e_lib/screenshots.sh"
# shellcheck source=lib/event_files.sh
source "$e2e_lib/event_files.sh"
# shellcheck source=lib/operator_input.sh
source "$e2e_lib/operator_input.sh"

trap e2e_cleanup EXIT
