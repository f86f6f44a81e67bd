#!/bin/sh
# Runs a command on $DISPLAY with the openbox window manager managing its windows; the
# command's exit status is the script's. The command waits for the window manager itself.
openbox --sm-disable &
wm=$!
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
