// Crossings between DOS paths and host paths, for the other layers of the platform (profiles,
// module names, starting programs). Not part of the program's interface.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The host path that a DOS path (OEM, full or relative) names, or the host path a new last name
// would get; nothing when the drive is bad or not ready or a directory on the way is missing.
std::optional<std::string> DosPathToHost(const char* dosPath);

// The full DOS path (OEM, names as DOS lists them) of a host path, through the drive whose root
// contains it most closely. Names that do not exist yet must be valid 8.3 names. False when no
// drive reaches the path, a name has no DOS form, or the result passes 79 characters or `size`.
bool HostPathToDos(const std::string& hostPath, char* dosPath, size_t size);

// Whether a DOS path (OEM) lies on a drive that no host path reaches (a disk image): nothing on
// it can be handed to a host program by its path.
bool OnDriveWithoutHostPaths(const char* dosPath);
