#pragma once
// Starting a device again like a new installation: every database row goes
// except the conversion markers, the cached images, animations and asset
// bundles beside the database go, the device gets a new identifier, and only
// the printer and receipt settings survive.
//
// The request is a marker file, <db>.reconfigure-wipe. Once the database wipe
// has committed, the marker is retired at once and any directory that could
// not be removed is recorded in <db>.reconfigure-dirs, which later starts retry
// on their own, so a stuck directory never wipes the database again.

#include "palvo/core/device_config.h"
#include "palvo/core_error.h"

#include <filesystem>
#include <string>
#include <vector>

namespace palvo::store {
class Store;
}

namespace palvo::reconfigure {

std::filesystem::path marker_path(const std::string& db_path);
std::filesystem::path pending_dirs_path(const std::string& db_path);

// A random version-4 UUID in lower-case hyphenated form.
std::string new_device_id();

// Wipes the database keeping `kept` as "device_config" and a new
// "lan_device_id" (returned), then removes the side directories (and
// `extra_dirs`, which must lie inside the database's directory). Never
// follows a symbolic link: a link in place of a directory is removed itself.
Result<std::string> wipe_persistent(store::Store& store, const std::string& db_path, const device::DeviceConfig& kept,
                                    const std::vector<std::filesystem::path>& extra_dirs = {});

// Removes the directories a previous wipe could not remove; deletes the
// pending file when all are gone.
Status retry_pending_dirs(const std::string& db_path);

}  // namespace palvo::reconfigure
