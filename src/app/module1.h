#pragma once
// The shared variables and shared procedures of Keln: one set per running
// program, filled by the log-in and read by every window.
#include "db/database.h"

#include <QPointer>
#include <QString>
#include <QObject>

namespace app {

struct UserLayoutVars {
    qint16 pctVerWidth = 0;
    qint16 pctHorTop = 0;
    qint16 Dg1heigh = 0;
    qint16 Dg2heigh = 0;
    qint16 DG2ColSJwith = 0;
    qint16 DG2ColKHwith = 0;
    qint16 DG2ColTelwith = 0;
    qint16 DG2ColDzwith = 0;
    qint16 DG1ColKHwith = 0;
    qint16 DG1ColDZwith = 0;
    qint32 menucolor = 0;
    qint32 toolcolor = 0;
};

struct Module1 {
    db::DatabasePtr Conn;
    QString ConnStr;
    QString UserName;
    QString UserRights;
    QString Winsize;
    UserLayoutVars UserLayout;
    qint32 SelectedRecordId = 0;
    // The order the modify-order window shows when a window other than the
    // main window's order grid opens it (the customer card's deliveries);
    // 0: the order grid's current order.
    qint64 SelectedOrderId = 0;
    qint32 OrderCustomerId = 0;
    QString OrderCustomerNo;
    QString CurrentCustomerNo;
    QString PickerCallerTag;
    QPointer<QObject> PickTargetForm;  // the window that asked the product picker last
    QString ReportSelector;
    QString RecordCallsFlag;
    QString RecordingFolder;
    QString OutsideLinePrefix;
    double PointsRate = 0;
    qint16 OrderTimeLimit = 0;
    qint16 PopupCascadeIndex = 0;
    QString CustomerPictureFolder;
    qintptr OldWndProc = 0;
    // The log-in's shared hold on the data set it logged in to (see
    // db/filelocks.h): the windows open and close their connections action
    // by action, and in between no compaction or restore may put another
    // file under them. Held until the program ends or logs in elsewhere.
    db::UseLock SessionHold;
};

// The one set of shared variables of this program.
Module1& shared();
// Back to the empty state of a program start (tests start each case here).
void resetShared();

// Opens a new connection on ConnStr into Conn, releasing the previous one.
// A failed open leaves Conn holding a closed connection and returns why;
// windows open it through app::OpenConnChecked (app/connection.h), which
// tells the operator.
[[nodiscard]] db::Status OpenConn();
// What the operator is told when the data set `file` cannot be opened: in
// use by another station, a wrong password, a damaged or emptied file or
// one without the system's tables (with the way back to the last backup),
// or a missing file.
QString connectionProblemText(const db::Error& error, const QString& file);
// Closes and empties Conn.
void CloseConn();
// Lets the logged-in data set go, for the program is ending (or handing the
// data set to the maintenance tool).
void EndSession();
// Opens a connection of the caller's own on a connection string, as the
// handlers that leave Conn alone do. Null when the open failed.
db::DatabasePtr openConnection(const QString& connStr, db::Status* status = nullptr);

// Fixes the program's date and time formats to "yyyy-MM-dd" and "HH:mm:ss",
// announcing each of the three changes to the windows.
void SetDateFormats();

// The rights string of an operator row: "per=..;e_cust=..;...;b_cust=..;".
QString BuildRights(const db::Row& user);
// A right is granted only by its token with the value 1 ("b_cust=1;"),
// matched letter for letter.
bool HasRight(const QString& rights, const QString& key);
bool IsAdministrator(const QString& rights);

// The connection string of a data set file with the database password.
QString connStrFor(const QString& databaseFile);
// The files of the three data sets under a program folder or work path.
QString workSetFile(const QString& programFolder);
QString practiceSetFile(const QString& programFolder);
QString workPathSetFile(const QString& workPath);
QString smsFile(const QString& programFolder);

} // namespace app
