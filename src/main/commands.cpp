/*
 * Builds the main window's customer search and sort selects and its order queries, deletes
 * customers, and writes the customer export workbook. The search field items and header captions
 * are matched against fixed tables, so only column names from those tables are put into the SQL
 * text. The typed key always goes in as a bound parameter. The export reads columns and writes
 * captions from one shared table, so every value lands under its own caption.
 */
#include "main/commands.h"

#include "app/lists.h"
#include "db/phoneindex.h"
#include "platform/numtext.h"
#include "platform/settings.h"
#include "platform/xlsxwriter.h"

#include <QDir>
#include <QFileInfo>

namespace mainwin {

namespace {

// One entry per search field list item, pairing the text shown with the `company` column it
// searches; searchFieldItems lists the items in this order.
struct SearchField {
    const char* item;
    const char* column;
};

const SearchField kSearchFields[] = {
    {"编号", "KH_NO"}, {"客户", "KH_KH"}, {"地址", "KH_DZ"},     {"电话", "KH_DH"},
    {"收款方式", "KH_SKFS"}, {"备注", "KH_BZ"}, {"片区", "KH_PQ"}, {"业务员", "KH_SSY"},
};

// The columns the blank item searches together; each one gets its own copy of the pattern.
const char* const kFourFields[] = {"KH_NO", "KH_KH", "KH_DH", "KH_DZ"};

struct SortField {
    const char* caption;
    const char* column;
};

const SortField kSortFields[] = {
    {"编号", "KH_NO"}, {"客户", "KH_KH"}, {"地址", "KH_DZ"}, {"联系人", "KH_LXR"}, {"电话", "KH_DH"}, {"收款方式", "KH_SKFS"},
};

// A condition no row meets, so the select keeps its columns and returns no rows.
const QString kNobody = QStringLiteral("2=3");

struct ExportColumn {
    const char* column;
    const char* caption;
};

// Column and caption in workbook order; customerExportCaptions and customerExportRows both walk
// this table, so they stay aligned.
const ExportColumn kExportColumns[] = {
    {"KH_NO", "编号"},   {"KH_KH", "客户"},     {"KH_LXR", "联系人"}, {"KH_DH", "电话"},
    {"KH_DZ", "地址"},   {"KH_SKFS", "收款方式"}, {"KH_BZ", "备注"},   {"KH_YJ", "押金"},
    {"KH_QT", "欠瓶"},   {"KH_QK", "欠款"},     {"KH_WSSP", "剩余票数"},
};

} // namespace

QStringList searchFieldItems()
{
    QStringList items;
    for (const SearchField& f : kSearchFields)
        items.append(QString::fromUtf8(f.item));
    // The blank item trims to empty, which matches no column, so searchColumn returns empty and
    // the search covers all four fields.
    items.append(QStringLiteral("  "));
    return items;
}

QString searchColumn(const QString& fieldItem)
{
    const QString item = fieldItem.trimmed();
    for (const SearchField& f : kSearchFields) {
        if (item == QString::fromUtf8(f.item))
            return QString::fromLatin1(f.column);
    }
    return {};
}

QString containsPattern(const QString& key)
{
    QString escaped;
    // Room for the two wildcards; each escaped character adds one more, and the string grows to
    // hold it.
    escaped.reserve(key.size() + 2);
    escaped.append(QLatin1Char('%'));
    for (const QChar c : key) {
        // Each of these characters gets a backslash first, to match the select's escape '\'
        // clause: the key 50% becomes the pattern %50\%%.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    escaped.append(QLatin1Char('%'));
    return escaped;
}

Select customerSearchSelect(const QString& fieldItem, const QString& key, bool mayBrowse)
{
    Select select;
    select.sql = QStringLiteral(
        "select kh_id,KH_NO as 编号,KH_DZ as 地址,KH_KH as 客户,KH_LXR as 联系人,KH_DH as 电话,"
        "KH_SKFS as 收款方式,KH_BZ as 备注 from Company where ");
    if (!mayBrowse) {
        select.sql += kNobody;
        return select;
    }
    const QString pattern = containsPattern(key);
    const QString column = searchColumn(fieldItem);
    QStringList tests;
    if (column == QLatin1String("KH_DH") && db::isDigitKey(key)) {
        // Digits inside a phone text are a prefix of one of its indexed
        // suffixes: an index search instead of reading every customer.
        tests.append(db::phoneContainsCondition(QStringLiteral("KH_ID"), key, select.params));
    } else if (!column.isEmpty()) {
        tests.append(column + QStringLiteral(" like ? escape '\\'"));
        select.params.append(pattern);
    } else {
        // Four conditions and four parameters, all the same pattern, so each placeholder gets its
        // own value in order.
        for (const char* c : kFourFields) {
            tests.append(QString::fromLatin1(c) + QStringLiteral(" like ? escape '\\'"));
            select.params.append(pattern);
        }
    }
    // KH_ID 1 is left out; the conditions sit in brackets so that an `or` cannot bring that row
    // back.
    select.sql += QStringLiteral("KH_ID<>1 and (") + tests.join(QStringLiteral(" or "))
                  + QStringLiteral(") order by KH_ID desc");
    return select;
}

QString customerSortSelect(const QString& caption, bool mayBrowse)
{
    QString column = QStringLiteral("kh_id");
    // There is no break, so a caption that matches no entry leaves the sort on kh_id.
    for (const SortField& f : kSortFields) {
        if (caption == QString::fromUtf8(f.caption))
            column = QString::fromLatin1(f.column);
    }
    return QStringLiteral(
               "select kh_id,KH_NO as 编号,KH_DZ as 地址,KH_KH as 客户,KH_LXR as 联系人,KH_DH as 电话,"
               "KH_SKFS as 收款方式 from Company where ")
           + (mayBrowse ? QStringLiteral("KH_ID<>1 order by ") + column + QStringLiteral(" desc") : kNobody);
}

QString customerOrderSelect()
{
    return app::orderSelectHead() + QStringLiteral(" where b.KH_ID=? order by a.Sal_ID desc");
}

QString orderQuerySelect(bool oneOperator)
{
    return app::orderSelectHead() + QStringLiteral(" where a.Sal_DATE>=? and a.Sal_DATE<=?")
           + (oneOperator ? QStringLiteral(" and a.operater=?") : QString())
           + QStringLiteral(" order by a.Odstate,a.Sal_DATE desc");
}

DeleteResult deleteCustomer(db::Database& db, qint64 customerId)
{
    // `changed` holds the number of rows the delete touched: an error gives Failed, and zero rows
    // give NotFound.
    const db::Result<int> changed = db.exec(QStringLiteral("delete from company where KH_ID=?"), {customerId});
    if (!changed)
        return DeleteResult::Failed;
    return *changed > 0 ? DeleteResult::Deleted : DeleteResult::NotFound;
}

bool mayTickOrder(const QString& returnedEmpties, const QString& tickets, const QString& quantity)
{
    // A cell that is not a number, or is below zero, stops the tick; all three cells must pass.
    for (const QString* cell : {&returnedEmpties, &tickets, &quantity}) {
        const std::optional<double> n = platform::parseNumber(*cell);
        if (!n || *n < 0)
            return false;
    }
    return true;
}

int compareOrderCells(const QString& a, const QString& b)
{
    const std::optional<double> x = platform::parseNumber(a);
    const std::optional<double> y = platform::parseNumber(b);
    if (x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    // When either cell is not a number, both are compared as text ignoring case, so "10" against
    // "abc" sorts in text order.
    return a.compare(b, Qt::CaseInsensitive);
}

QString withoutSortMark(const QString& caption)
{
    // Each mark is a single QChar, so dropping the first character removes it.
    if (caption.startsWith(kAscendingMark) || caption.startsWith(kDescendingMark))
        return caption.mid(1);
    return caption;
}

std::optional<qint64> orderState(db::Database& db, qint64 orderId)
{
    const auto row = db.queryOne(QStringLiteral("select Odstate from Sales where Sal_id=?"), {orderId});
    // A failed query and a missing order both give none.
    if (!row || !*row)
        return std::nullopt;
    return (*row)->toInt(QStringLiteral("Odstate"));
}

QStringList customerExportCaptions()
{
    QStringList captions;
    for (const ExportColumn& c : kExportColumns)
        captions.append(QString::fromUtf8(c.caption));
    return captions;
}

db::Result<QList<QVariantList>> customerExportRows(db::Database& db)
{
    QStringList columns;
    for (const ExportColumn& c : kExportColumns)
        columns.append(QString::fromLatin1(c.column));
    const auto rows =
        db.query(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from company where KH_ID<>1"));
    if (!rows)
        return rows.error();
    QList<QVariantList> out;
    out.reserve(rows->size());
    for (const db::Row& row : *rows)
        out.append(row.values());
    return out;
}

db::Status writeCustomerExport(db::Database& db, const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto rows = customerExportRows(db);
    if (!rows)
        return db::Error{db::Error::Io, 0,
                         QStringLiteral("客户资料未能导出到 %1：无法读取客户资料（%2）。").arg(shown, rows.error().message)};
    platform::XlsxWriter book(path, QStringLiteral("sheet1"));  // the name the customer import reads
    if (book.isOpen()) {
        const QStringList captions = customerExportCaptions();
        for (int c = 0; c < captions.size(); ++c)
            book.writeText(0, c, captions.at(c));
        // Row 0 holds the captions, so data row r is written to sheet row r + 1.
        for (int r = 0; r < rows->size(); ++r) {
            const QVariantList& values = rows->at(r);
            for (int c = 0; c < values.size(); ++c)
                book.writeValue(r + 1, c, values.at(c));
        }
        // The export succeeds only when the book both opened and closed; either failure ends in
        // the same message, with the writer's stated cause.
        if (book.close())
            return {};
    }
    return db::Error{db::Error::Io, 0, QStringLiteral("客户资料未能导出到 %1：%2。").arg(shown, book.failureCause())};
}

QString wechatPaymentFile()
{
    return platform::programPath(QStringLiteral("Wxweb/Wxpay/data/weixin.mdb"));
}

QString helpFile()
{
    return platform::programPath(QStringLiteral("help.chm"));
}

QUrl webAddress(const QString& settingKey)
{
    // StrictMode rejects badly formed text instead of correcting it. Text without a host, or with
    // a scheme other than http or https, gives an empty QUrl, which callers can test with isValid.
    const QUrl url(platform::setting(settingKey).trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

} // namespace mainwin
