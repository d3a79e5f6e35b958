#pragma once
// Where the program keeps the files it writes: the user's configuration folder. The program's own
// folder is only ever read.

#include <filesystem>

namespace kolvane {

// $XDG_CONFIG_HOME/Kolvane, or ~/.config/Kolvane when that is unset, empty or relative. Home is
// $HOME, else the user's entry in the password database. Not created here: the writers of the
// settings files create it when they first write.
std::filesystem::path ConfigFolder();

// The thumbnail cache shared with the desktop's file managers: $XDG_CACHE_HOME/thumbnails, or
// ~/.cache/thumbnails when that is unset, empty or relative. Not created here.
std::filesystem::path ThumbnailCacheFolder();

// The settings file loaded when the program starts and written when it ends; it also holds the
// JPEG section.
std::filesystem::path DefaultSettingsPath();

// The folder the Save and Load dialogs open in.
std::filesystem::path SettingsFolder();

// Creates the settings folder (and the configuration folder above it) when missing. Returns the
// settings folder, or the nearest folder above it that exists when it cannot be created.
std::filesystem::path EnsureSettingsFolder();

}  // namespace kolvane
