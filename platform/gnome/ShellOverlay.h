// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The overlay drawn by GNOME Shell itself, through Quellmark's shell extension, on GNOME's
// Wayland session: there no client surface can stay above full-screen windows and let clicks
// through to native ones, while an actor of the shell's can. The program still paints the scene;
// the extension is handed the drawn part of it (white made transparent) once per scene and the
// scene's place on each move, over the session bus. Every call is asynchronous: a shell that
// answers late slows the reticle, never the program.

#include "platform/OverlaySurface.h"

#include <QString>

#include <memory>

namespace qm::platform::gnome {

class ShellMonitors;

// The extension's bus name, object and interface on the session bus.
inline constexpr char kShellService[] = "org.quellmark.Quellmark.Shell";
inline constexpr char kShellPath[] = "/org/quellmark/Quellmark/Shell";
inline constexpr char kShellInterface[] = "org.quellmark.Quellmark.Shell1";
// The extension's id, as GNOME's extension tools name it.
inline constexpr char kExtensionUuid[] = "quellmark@quellmark.org";

// Whether GNOME Shell runs on the session bus (org.gnome.Shell has an owner).
bool shellRuns();

// The overlay drawn by the extension, or null when its bus name has no owner or it does not tell
// its monitor within a couple of seconds. Call once the application object exists.
std::unique_ptr<OverlaySurface> createShellOverlay(QObject* parent);

// The shell's monitors the overlay asked for at its start and follows, handed over so that the
// program asks the shell for them once: the caller keeps them as long as the overlay lives. Null
// where surface is no overlay of the shell's or has handed them over already.
std::unique_ptr<ShellMonitors> takeShellMonitors(OverlaySurface* surface);

} // namespace qm::platform::gnome
