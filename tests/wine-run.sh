#!/bin/sh
# Starts a Windows program under Wine as the tests of the Windows builds do:
# without Wine's own messages, without a display (a report box then returns
# at once), and with SIGXFSZ ignored. Wine leaves that signal at its default:
# under a file-size limit a write beyond it would end the Windows process
# by the signal, and its Windows parent would see exit code 0 with a partial
# result. Ignored, the write fails and the program stops with its error;
# the programs started from this one inherit it.
trap '' XFSZ
exec env -u DISPLAY WINEDEBUG=-all wine "$@"
