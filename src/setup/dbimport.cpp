/*
 * Copies customers, and optionally the other tables, from an open ImportSource into the target in
 * one transaction. importDatabase refuses a closed source, a source that resolves to the target's
 * own file, and a table the file does not list; then it opens the transaction and calls
 * importCustomers. importCustomers turns each source row into `company` fields through the mapping
 * boxes and records old-to-new customer keys in Run. When copyTables is set, copyTable then walks
 * copySteps in order, rewriting charge's companyid through those keys. Run::store counts each
 * insert; a fatal error ends the run, which rolls back and zeroes the counts, otherwise the
 * transaction commits.
 */
#include "setup/dbimport.h"

#include "db/writer.h"

#include <QFileInfo>
#include <QHash>

namespace setup {

namespace {

// The customer column each mapping box feeds; the three phone boxes share
// KH_DH.
constexpr const char* kBoxTargets[kMappingBoxes] = {"KH_KH", "KH_DZ", "KH_LXR", "KH_NO", "KH_DH",
                                                    "KH_DH", "KH_DH", "KH_SKFS", "KH_PP1", "KH_BZ"};
// Box 3 is the one whose blank value gets a made-up number; boxes 4 to 6 are left out of the
// per-box loop and joined into one KH_DH value instead.
constexpr int kNumberBox = 3;
constexpr int kFirstPhoneBox = 4;
constexpr int kLastPhoneBox = 6;

// A column is read from the source and written to the target under the same name; source is
// resolved through findTable, and a null status means the step reports no progress.
struct CopyStep {
    const char* target;
    const char* source;  // the source table's name
    std::vector<const char*> columns;
    const char* status = nullptr;  // the status line of the steps that show their progress
};

// The tables copied after the customers, in order. The counters row `JSQ`
// and the station settings `DriveInfo` are not among them: the target keeps
// its own.
const std::vector<CopyStep>& copySteps()
{
    // Built once on first call. The order holds because charge rewrites its companyid through the
    // keys importCustomers collected before any step runs.
    static const std::vector<CopyStep> steps = {
        {"Sales", "sales",
         {"Sal_NO", "KH_NO", "Sal_YWY", "Sal_DATE", "totlemoney", "description", "operater", "indexflag", "Sal_XJ",
          "receivemoney", "HT", "TotalNum", "SP", "Odstate"},
         "正在导入订单"},
        {"SalesMX", "salesMX",
         {"productname", "price", "num", "SMX_BZ", "unitprice", "indexflag", "Sal_DATE", "KH_NO", "description",
          "Hpnum", "SalTc"},
         "正在导入订单明细"},
        {"product", "product", {"product", "kcl", "dw", "price", "inprice", "description", "KPS", "isHP"}},
        {"YWY", "YWY", {"XM", "YW", "SS", "MobilNO"}},
        {"PQ", "PQ", {"PQ"}},
        {"Tv_Cidlist", "Tv_Cidlist", {"Contant"}},
        {"SuiP", "SuiP", {"SPNO"}},
        {"charge", "charge",
         {"chr_time", "companyid", "chr_JE", "chr_SkJE", "Chr_Stimes", "Chr_times", "description", "Chr_CZZ",
          "chr_product", "TotalNum", "Chr_price", "star_NUM", "end_NUM"}},
        {"Jhd", "Jhd", {"JHD_NO", "GYS_MC", "JHD_DATE", "JHD_JE", "JHD_SKJE", "JHD_HP", "JHD_BZ", "indexflag"}},
        {"GYS", "Gys",
         {"GYS_BH", "GYS_MC", "GYS_FKFS", "GYS_DH", "GYS_CZ", "GYS_DZ", "GYS_BZ", "GYS_QT", "GYS_WFJE", "GYS_ZJE",
          "GYS_ZSL"}},
        {"JhMX", "Jhmx", {"productname", "price", "num", "JH_BZ", "unitprice", "indexflag", "JH_DATE", "GYS_ID", "Hpnum"}},
        {"XJMX", "XJMX", {"KH_NO", "FSDate", "SZflag", "XJitemName", "XJJE", "XJBZ", "XJCZZ"}},
        {"CharMX", "CharMX", {"CHDate", "SZflag", "CHName", "XJJE", "XJBZ", "XJCZZ"}},
        {"KH_DZ", "DZ", {"KH_NO", "KH_DZ"}},
        {"GPgl", "gpgl",
         {"GP_NO", "GP_lx", "GP_scrq", "GP_ccbh", "GP_sccj", "GP_lastjn", "GP_djsj", "GP_lj", "GP_nextjn", "GP_state",
          "GP_bhrq", "GP_txm", "GP_bz"}},
        {"sys_user", "sys_User",
         {"user_name", "User_pwd", "permission", "a_cust", "e_cust", "e_conn", "e_sals", "d_cust", "d_conn", "d_sals",
          "b_rept", "a_chan", "b_work", "b_cust"}},
    };
    return steps;
}

// The run's state: the target, the counts, and the new keys of the
// customers copied from a customer table of this system.
struct Run {
    // outcome accumulates over importCustomers and every copyTable; customerKeys is filled only
    // for a keyed customer table and read only by the charge step.
    db::Database& target;
    ImportSource& source;
    const ImportProgress& progress;
    ImportOutcome outcome;
    QHash<qint64, qint64> customerKeys;  // source KH_ID -> target KH_ID

    // The maximum is raised to the value so the bar never runs past its end: a source reporting 0
    // rows that yields 3 is shown as 3 of 3.
    void tell(const char* status, qint64 value, qint64 maximum) const
    {
        if (progress)
            progress(QString::fromUtf8(status), value, std::max(value, maximum));
    }

    // Adds one row; a row the target refuses is counted and the run goes
    // on. False when the target itself failed (busy, full, damaged).
    bool store(const char* table, const db::FieldValues& fields, qint64* newKey = nullptr)
    {
        // Returns true for a refused row too, so callers that need to know whether a row landed
        // compare outcome.stored before and after.
        db::Result<db::WriteResult> r = db::insertRow(target, QString::fromUtf8(table), fields);
        if (!r) {
            if (fatal(r.error())) {
                // Kept so importDatabase can hand the target's failure back after rolling back.
                outcome.status = r.status();
                return false;
            }
            ++outcome.refused;
            return true;
        }
        ++outcome.stored;
        // Only set on success; on refusal the caller's value is left as it was.
        if (newKey)
            *newKey = r->insertId;
        return true;
    }

    // True means the run ends. A row refused for its own values (constraint, mismatch, too big,
    // Refused, or a column the target lacks) is only counted.
    static bool fatal(const db::Error& e)
    {
        // A row's own values are refused by a constraint or a conversion;
        // anything else is the file's trouble and ends the run.
        return e.code != 19 /* constraint */ && e.code != db::Error::Refused && e.code != db::Error::NoSuchColumn
               && e.code != 20 /* mismatch */ && e.code != 18 /* too big */;
    }
};

// found tells a missing column apart from a present column holding null; only a missing one is
// skipped by callers, a null is written.
QVariant sourceValue(const db::Row& row, const QString& column, bool* found)
{
    const int i = row.indexOf(column);
    *found = i >= 0;
    return *found ? row.value(i) : QVariant();
}

bool importCustomers(Run& run, const QString& table, const ImportMapping& mapping)
{
    std::unique_ptr<ImportSource::Rows> rows = run.source.rows(table);
    // An unreadable customer table ends the run with a text error and no status; importDatabase
    // rolls back.
    if (!rows) {
        run.outcome.error = QStringLiteral("无法读取数据表“%1”，没有导入任何数据。").arg(table);
        return false;
    }
    std::array<QString, kMappingBoxes> boxes;
    for (int i = 0; i < kMappingBoxes; ++i)
        boxes[i] = mapping.columns[i].trimmed();
    const QStringList columns = rows->columns();
    // Only a customer table of this system brings its balances along; the
    // name is compared letter for letter.
    const bool ofThisSystem = columns.contains(QStringLiteral("KH_QT"), Qt::CaseSensitive);
    const bool keyed = table.compare(QLatin1String("company"), Qt::CaseInsensitive) == 0
                       && columns.contains(QStringLiteral("KH_ID"), Qt::CaseInsensitive);
    const bool phoneMapped = !boxes[4].isEmpty() || !boxes[5].isEmpty() || !boxes[6].isEmpty();

    const qint64 total = rows->rowCount();
    // Reported once before the loop so the status line shows even when the table yields no rows.
    run.tell("正在导入客户资料", 0, total);
    db::Row row;
    qint64 n = 0;
    while (rows->next(&row)) {
        ++n;
        run.tell("正在导入客户资料", n, total);
        db::FieldValues fields;
        for (int i = 0; i < kMappingBoxes; ++i) {
            if (boxes[i].isEmpty() || (i >= kFirstPhoneBox && i <= kLastPhoneBox))
                continue;
            bool found = false;
            const QVariant value = sourceValue(row, boxes[i], &found);
            if (!found)
                continue;
            // n counts every row read, refused or not, so a blank number on the third row becomes
            // "L3".
            if (i == kNumberBox && db::textOf(value).trimmed().isEmpty())
                fields.append({QStringLiteral("KH_NO"), QStringLiteral("L%1").arg(n)});
            else
                fields.append({QString::fromUtf8(kBoxTargets[i]), value});
        }
        // The three phone boxes' texts are joined in box order with no separator, e.g. "123" and
        // "456" give "123456"; KH_DH is written even when the result is empty.
        if (phoneMapped) {
            QString phone;
            for (int i = kFirstPhoneBox; i <= kLastPhoneBox; ++i) {
                bool found = false;
                if (!boxes[i].isEmpty())
                    phone += db::textOf(sourceValue(row, boxes[i], &found));
            }
            fields.append({QStringLiteral("KH_DH"), phone});
        }
        // Copied under their own names; a column absent from the source row is left at the
        // target's default.
        if (ofThisSystem) {
            for (const QString& column : accountColumns()) {
                bool found = false;
                const QVariant value = sourceValue(row, column, &found);
                if (found)
                    fields.append({column, value});
            }
        }
        qint64 newKey = 0;
        // store returns true for a refused row as well, so growth of stored is what shows this
        // customer landed.
        const qint64 before = run.outcome.stored;
        if (!run.store("company", fields, &newKey))
            return false;
        if (run.outcome.stored > before) {
            ++run.outcome.customersStored;
            bool isNumber = false;
            // A refused customer, a non-numeric KH_ID or an unkeyed table leaves no entry, and
            // that customer's charge rows are later dropped.
            const qint64 oldKey = row.value(u"KH_ID").toLongLong(&isNumber);
            if (keyed && isNumber)
                run.customerKeys.insert(oldKey, newKey);
        }
    }
    return true;
}

// Compares the text of the name; a failed query is returned as an error and copyTable ends the run
// with it.
db::Result<bool> operatorExists(db::Database& target, const QVariant& name)
{
    db::Result<QVariant> r = target.scalar(QStringLiteral("SELECT count(*) FROM sys_user WHERE user_name = ?"),
                                           {db::textOf(name)});
    if (!r)
        return r.error();
    return r->toLongLong() > 0;
}

bool copyTable(Run& run, const CopyStep& step)
{
    // findTable returns the name as the file lists it, or empty when the file has no such table,
    // in which case the step is skipped without counting anything.
    QString table = run.source.findTable(QString::fromUtf8(step.source));
    // A data set of this system keeps the extra addresses under their own
    // name: read them there when the file has no table DZ.
    if (table.isEmpty() && QByteArray(step.target) == "KH_DZ")
        table = run.source.findTable(QStringLiteral("KH_DZ"));
    if (table.isEmpty())
        return true;
    std::unique_ptr<ImportSource::Rows> rows = run.source.rows(table);
    // Unlike the customer table, an unreadable table here does not end the run.
    if (!rows)
        return true;  // a table the file cannot give is skipped
    const QString target = QString::fromUtf8(step.target);
    const bool isCharge = target == QLatin1String("charge");
    const bool isOperator = target == QLatin1String("sys_user");
    const qint64 total = rows->rowCount();
    if (step.status)
        run.tell(step.status, 0, total);
    db::Row row;
    qint64 n = 0;
    while (rows->next(&row)) {
        ++n;
        if (step.status)
            run.tell(step.status, n, total);
        db::FieldValues fields;
        bool keep = true;
        for (const char* c : step.columns) {
            const QString column = QString::fromUtf8(c);
            bool found = false;
            QVariant value = sourceValue(row, column, &found);
            if (!found)
                continue;
            // A dropped row is counted in refused, not sent to the target.
            if (isCharge && column == QLatin1String("companyid")) {
                // A top-up belongs to the customer as imported here; one
                // whose customer came over with no new key cannot be kept.
                bool isNumber = false;
                const qint64 oldKey = value.toLongLong(&isNumber);
                if (!isNumber || !run.customerKeys.contains(oldKey)) {
                    keep = false;
                    break;
                }
                value = run.customerKeys.value(oldKey);
            }
            // The check runs per row against the target inside this transaction, so a second
            // source row with a name already copied in this run is also skipped; it counts in both
            // skippedOperators and refused.
            if (isOperator && column == QLatin1String("user_name")) {
                const db::Result<bool> exists = operatorExists(run.target, value);
                if (!exists) {
                    run.outcome.status = exists.status();
                    return false;
                }
                if (*exists) {
                    ++run.outcome.skippedOperators;
                    keep = false;
                    break;
                }
            }
            // Columns missing from the source row are skipped, leaving the target's default.
            fields.append({column, value});
        }
        if (!keep) {
            ++run.outcome.refused;
            continue;
        }
        if (!run.store(step.target, fields))
            return false;
    }
    return true;
}

} // namespace

// Box by box it names the same columns kBoxTargets writes, with fax and mobile left empty so KH_DH
// comes from box 4 alone.
const std::array<QString, kMappingBoxes>& dataSetMapping()
{
    static const std::array<QString, kMappingBoxes> boxes = {
        QStringLiteral("KH_KH"), QStringLiteral("KH_DZ"),   QStringLiteral("KH_LXR"), QStringLiteral("KH_NO"),
        QStringLiteral("KH_DH"), QString(),                 QString(),                QStringLiteral("KH_SKFS"),
        QStringLiteral("KH_PP1"), QStringLiteral("KH_BZ")};
    return boxes;
}

QString dataSetTable()
{
    return QStringLiteral("company");
}

const QStringList& accountColumns()
{
    static const QStringList columns = {
        "KH_YJ",   "KH_QT",  "KH_QK",    "KH_WSSP", "KH_ZJE",  "KH_QP",   "KH_KKR",   "KH_PQ",  "KH_ZSL",
        "KH_YT",   "KH_YTSL", "KH_YT2",  "KH_YTSL2", "KH_PP1DJ", "KH_PP2", "KH_PP2DJ", "KH_PP3", "KH_PP3DJ",
        "KH_DSPD", "KH_SSTC", "KH_YWTC", "KH_SSY",  "KH_YWY",  "KH_Last", "KH_XH"};
    return columns;
}

ImportOutcome importDatabase(db::Database& target, ImportSource& source, const ImportMapping& mapping,
                             const ImportProgress& progress)
{
    // The outcome starts empty and the key map is empty until importCustomers fills it.
    Run run{target, source, progress, {}, {}};
    if (!source.isOpen()) {
        run.outcome.error = ImportSource::problemText(source.problem());
        return run.outcome;
    }
    // canonicalFilePath is empty for a file that cannot be resolved, so the same-file check is
    // passed over then.
    const QString sourceFile = QFileInfo(source.path()).canonicalFilePath();
    if (!sourceFile.isEmpty() && sourceFile == QFileInfo(target.path()).canonicalFilePath()) {
        run.outcome.error = QStringLiteral("不能从当前使用的数据库导入它自己。");
        return run.outcome;
    }
    // The table is taken only as the file lists it.
    const QString table = source.findTable(mapping.table.trimmed());
    if (table.isEmpty()) {
        run.outcome.error = mapping.table.trimmed().isEmpty()
                                ? QStringLiteral("请先选择数据表。")
                                : QStringLiteral("数据库文件中没有数据表“%1”，没有导入任何数据。").arg(mapping.table.trimmed());
        return run.outcome;
    }

    // Every insert of both phases goes through this one transaction on the target.
    db::Transaction tx(target);
    if (!tx.ok()) {
        run.outcome.status = tx.status();
        return run.outcome;
    }
    // Copying starts only when the customers succeeded and stops at the first step that fails.
    bool done = importCustomers(run, table, mapping);
    if (done && mapping.copyTables) {
        for (const CopyStep& step : copySteps()) {
            if (!copyTable(run, step)) {
                done = false;
                break;
            }
        }
    }
    ImportOutcome out = run.outcome;
    // The counts are zeroed because nothing of them remains after the rollback; error and status
    // are kept for the operator.
    if (!done) {
        tx.rollback();
        out.stored = out.refused = out.customersStored = out.skippedOperators = 0;
        return out;
    }
    // A failed commit discards every count and keeps only the commit's status.
    const db::Status committed = tx.commit();
    if (!committed) {
        tx.rollback();
        out = ImportOutcome{};
        out.status = committed;
        return out;
    }
    // Set only here, after a successful commit.
    out.ok = true;
    return out;
}

QString importDoneText(const ImportOutcome& outcome)
{
    // stored and refused are the totals over every table of the run, customers included.
    QString text = QStringLiteral("数据已成功导入!\n共导入 %1 行，未能导入 %2 行。").arg(outcome.stored).arg(outcome.refused);
    if (outcome.skippedOperators > 0)
        text += QStringLiteral("\n（其中 %1 个操作员因同名已存在而未导入）").arg(outcome.skippedOperators);
    return text;
}

} // namespace setup
