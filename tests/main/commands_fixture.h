#pragma once
// The main window shown headless on a fresh work set, with message boxes,
// dialogs and the desktop hand-over answered by the test hooks, and a few
// ways to fill and press its grids.
#include "app/forms.h"
#include "app/lists.h"
#include "app/tablemodel.h"
#include "mainwindow_fixture.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/shell.h"

#include <QHeaderView>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>
#include <algorithm>

struct CommandsFixture : MainWindowFixture {
    void startWith(const QString& rights)
    {
        QStandardPaths::setTestModeEnabled(true);
        platform::MsgBoxHook::install();
        platform::DialogHook::install();
        platform::ShellHook::install();
        // As the log-in leaves them, so that the start-up applies the rights.
        app::resetShared();
        folder = std::make_unique<testenv::ProgramFolder>();
        db = folder->open();
        app::shared().ConnStr = folder->connStr();
        app::shared().UserRights = rights;
        app::shared().UserName = QStringLiteral("system");
        frm = app::forms::load<frmMain>();
        frm->resize(1280, 900);
        frm->show();
        platform::MsgBoxHook::clear();
        platform::DialogHook::clear();
        platform::ShellHook::clear();
    }

    void finish()
    {
        for (QWidget* w : app::forms::loaded()) {
            if (w != frm)
                app::forms::unload(w);
        }
        if (frm)
            stop();
        platform::ShellHook::uninstall();
        platform::DialogHook::uninstall();
        platform::MsgBoxHook::uninstall();
    }

    qint64 addCustomer(const QString& no, const db::FieldValues& more = {})
    {
        db::FieldValues fields = {{QStringLiteral("KH_NO"), no}};
        fields.append(more);
        return insert(QStringLiteral("company"), fields);
    }

    // An order of customer `customerNo`, printed, quantity 1, nothing returned.
    qint64 addOrder(const QString& orderNo, const QString& customerNo, const QString& when,
                    const db::FieldValues& more = {})
    {
        db::FieldValues fields = {{QStringLiteral("Sal_NO"), orderNo},
                                  {QStringLiteral("KH_NO"), customerNo},
                                  {QStringLiteral("Sal_DATE"), when},
                                  {QStringLiteral("totlemoney"), 100},
                                  {QStringLiteral("receivemoney"), 100},
                                  {QStringLiteral("TotalNum"), 1},
                                  {QStringLiteral("HT"), 0},
                                  {QStringLiteral("SP"), 0},
                                  {QStringLiteral("Odstate"), 1},
                                  {QStringLiteral("operater"), QStringLiteral("system")},
                                  {QStringLiteral("Sal_SKFS"), QStringLiteral("现金")}};
        return insert(QStringLiteral("Sales"), withOverrides(fields, more));
    }

    app::TableModel* customers() { return frm->customerModel(); }
    app::TableModel* orders() { return frm->orderModel(); }

    // The texts of one column of a grid, top to bottom.
    static QStringList column(const app::TableModel* model, int c)
    {
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r)
            texts.append(model->text(r, c));
        return texts;
    }

    int orderRow(const QString& orderNo)
    {
        return int(column(orders(), 2).indexOf(orderNo));
    }

    // A real mouse press on an order row (in a shown column) or on a header.
    void pressOrderRow(int row, Qt::MouseButton button = Qt::LeftButton)
    {
        const QRect cell = frm->datagrid3->visualRect(orders()->index(row, 2));
        QTest::mousePress(frm->datagrid3->viewport(), button, {}, cell.center());
        QTest::mouseRelease(frm->datagrid3->viewport(), button, {}, cell.center());
    }
    void pressOrderHeader(int column, Qt::MouseButton button = Qt::LeftButton)
    {
        QHeaderView* header = frm->datagrid3->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mousePress(header->viewport(), button, {}, at);
        QTest::mouseRelease(header->viewport(), button, {}, at);
    }

    void selectRow(QTableView* grid, int row, int column = 1)
    {
        grid->setCurrentIndex(grid->model()->index(row, column));
    }

    // Messages shown since the last clear, prompts only.
    static QStringList prompts()
    {
        QStringList texts;
        for (const auto& shown : platform::MsgBoxHook::shown())
            texts.append(shown.prompt);
        return texts;
    }
};
