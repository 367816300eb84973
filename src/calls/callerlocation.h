#pragma once
// Where a calling number comes from: a fixed list of the big cities' area
// codes, and the location file MobilDB.mdb (mobile number ranges by their
// first seven digits in `list`, area codes in `ybqh`), read only.
#include "db/result.h"

#include <QString>
#include <optional>

namespace calls {

// A place and the further text the location file gives with it.
struct Place {
    QString place;
    QString detail;
};

// The two look-ups of the location file. No row is no error; a file that
// cannot be read is.
class LocationSource {
public:
    virtual ~LocationSource() = default;
    // The first row of `list` whose `num` equals the seven digits:
    // PROVINCE & city, and t.
    virtual db::Result<std::optional<Place>> mobileRange(const QString& firstSeven) = 0;
    // The first row of `ybqh` whose `qh` holds the digits anywhere: sm, and dq.
    virtual db::Result<std::optional<Place>> areaCode(const QString& digits) = 0;
};

// MobilDB.mdb itself.
class MobilDbSource : public LocationSource {
public:
    explicit MobilDbSource(QString path);
    db::Result<std::optional<Place>> mobileRange(const QString& firstSeven) override;
    db::Result<std::optional<Place>> areaCode(const QString& digits) override;

private:
    QString m_path;
};

// MobilDB.mdb in the program folder.
QString mobilDbPath();

struct CallerLocation {
    QString text;
    // The big cities' codes are known without the file: the window's
    // loading ends with them.
    bool fromFixedList = false;
};

// The location text of a number (digits): a place of the fixed list alone,
// else place "--" detail. A file that cannot be read gives "--".
CallerLocation callerLocation(const QString& number, LocationSource& source);

} // namespace calls
