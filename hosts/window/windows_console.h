#pragma once
// The editor is a window program on Windows, which gets no console of its own: double-clicked, it
// shows none. Started from a command prompt, its closing and error lines still belong there.

namespace window_host {

// Leads standard output and error to the console of the program that started the editor, where they
// lead nowhere yet; they stay where they are when they already lead somewhere (a file, a pipe). With no
// console to reach, what they get is kept aside, so that writing succeeds (the closing lines, the same
// exit codes) and a failed start can be shown. Done as the process starts, and again (at no cost) before
// the host's own writes to either. Elsewhere they always lead where the editor was started
// (posix/console.cpp does nothing).
// SayHowItEnded, as the program ends: with the lines kept aside, anything but a quit (0) or a closed
// window (255) shows them in a message box.
void ReachParentConsole();
void SayHowItEnded(int exitCode);

}  // namespace window_host
