#!/bin/sh
# Demo installer of the hub itself: the demo has nothing to replace.
echo "Zelvo Digital Tools Hub 1.0.0.0 (demo): nothing to install"
