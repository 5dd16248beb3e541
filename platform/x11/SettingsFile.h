// The Linux settings store: registry-style typed values kept in one small text file per
// user, `[key path]` sections with `name=dword:1` / `name=binary:<hex>` lines.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace orbelia::platform::x11 {

// Key path → value name → value.
using SettingsValues = std::map<std::string, StoredValue>;
using SettingsDocument = std::map<std::string, SettingsValues>;

// Reads what it can: lines outside a section, of an unknown type or with bad data are skipped,
// and of a value name given twice in one section the later line counts. `ignored`, when
// given, gets one line per skipped line saying where it was and why.
SettingsDocument parseSettingsText(const std::string& text,
                                   std::vector<std::string>* ignored = nullptr);
// Writes every section and the dword and binary values; values of other types are left out.
std::string formatSettingsText(const SettingsDocument& document);
// Whether a key path and a value name can be written so that they read back the same.
bool isStorableKeyPath(const std::string& path);
bool isStorableValueName(const std::string& name);

// `$XDG_CONFIG_HOME/orbelia`, else `$HOME/.config/orbelia`; empty when neither is set.
std::string defaultSettingsDirectory();

// The settings file `settings.ini` in a directory made on the first write. Every change
// rewrites the whole file through a temporary file, fsync and rename, so the file on disk is
// always either the old complete one or the new complete one.
class SettingsFileStore final : public SettingsStore {
 public:
  explicit SettingsFileStore(std::string directory);

  std::unique_ptr<SettingsKey> openExisting(const std::string& path) override;
  std::unique_ptr<SettingsKey> openOrCreate(const std::string& path) override;

  const std::string& filePath() const { return filePath_; }

  // Reads the file as it is now; a missing or unreadable file reads as empty. The first load
  // says on stderr which lines it ignored.
  SettingsDocument load() const;
  // Replaces the file by `document`; false when that could not be done completely, in which
  // case the old file is left as it was. A file the user may not write counts as such, even
  // where its folder would let it be replaced. The first failure is reported on stderr.
  bool save(const SettingsDocument& document) const;

 private:
  bool replaceFile(const SettingsDocument& document, std::string& failure) const;

  std::string directory_;
  std::string filePath_;
  mutable bool loadReported_ = false;
  mutable bool saveFailureReported_ = false;
};

}  // namespace orbelia::platform::x11
