#pragma once
// The station's work mode, kept in DriveInfo of the work set in the program
// folder: "1" workstation (the work set lies in a shared folder of the
// server), "2" server, "3" standalone. It counts from the next start.
#include <QString>
#include <optional>

namespace app::workmode {

inline constexpr const char* kWorkstation = "1";
inline constexpr const char* kServer = "2";
inline constexpr const char* kStandalone = "3";

struct Setting {
    QString mode;
    QString path;
};
// The stored mode and share; no value when the work set cannot be read.
std::optional<Setting> read(const QString& programFolder);

enum class SaveOutcome { Saved, EmptyPath, Failed };
// Stores the mode; the share is stored, trimmed, for workstation mode only,
// and the other modes keep the stored one. An empty mode stores nothing.
SaveOutcome save(const QString& programFolder, const QString& mode, const QString& path);

// True when the work set in the shared folder (trimmed) opens with the
// database password.
bool testShare(const QString& path);

} // namespace app::workmode
