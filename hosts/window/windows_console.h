#pragma once
// The editor is a window program on Windows, which gets no console of its own: double-clicked, it
// shows none. Started from a command prompt, its closing and error lines still belong there.

namespace window_host {

// Leads standard output and error to the console of the program that started the editor, where they
// lead nowhere yet; they stay where they are when they already lead somewhere (a file, a pipe). Done as
// the process starts, and again (at no cost) before the host's own writes to either. Elsewhere they
// always lead where the editor was started.
#ifdef _WIN32
void ReachParentConsole();
#else
inline void ReachParentConsole() {}
#endif

}  // namespace window_host
