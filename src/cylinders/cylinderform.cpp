/*
 * Builds the cylinder form used by windows that show or save a cylinder: a grid of labelled boxes,
 * a group of factory details, an empty layout for more content, and save and close buttons. Each
 * Field value maps to one box through box(). fields() and setFields() walk every Field up to
 * kFieldCount and move texts in or out according to each widget's type. The caller's caption names
 * the save button, and app::useFrameBanner gets the finished layout last.
 */
#include "cylinders/cylinderform.h"

#include "app/framewindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cylinders {

namespace {

QLineEdit* lineBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The combo is editable and starts with no selection and blank text, so its items offer choices
// without picking one.
QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

// Each logical column takes two grid columns, the label at column*2 and the box at column*2+1; for
// column 2 the label sits at 4 and the box at 5.
void place(QGridLayout* grid, int row, int column, Field field, QWidget* box)
{
    grid->addWidget(new QLabel(captionOf(field), box->parentWidget()), row, column * 2);
    grid->addWidget(box, row, column * 2 + 1);
}

} // namespace

CylinderForm::CylinderForm(const QString& saveCaption, QWidget* parent) : QWidget(parent)
{
    gp_NO = lineBox(this, "gp_NO");
    GP_txm = lineBox(this, "GP_txm");
    GP_state = comboBox(this, "GP_state", stateItems());
    GP_djsj = lineBox(this, "GP_djsj");
    GP_lastjn = lineBox(this, "GP_lastjn");
    GP_nextjn = lineBox(this, "GP_nextjn");
    GP_BZ = new QPlainTextEdit(this);
    GP_BZ->setObjectName(QStringLiteral("GP_BZ"));
    // About three text lines tall, plus a margin.
    GP_BZ->setFixedHeight(GP_BZ->fontMetrics().height() * 3 + 12);
    GP_bhrq = lineBox(this, "GP_bhrq");

    Frame1 = new QGroupBox(QStringLiteral("出厂信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // These boxes are children of Frame1, so they show inside the factory group.
    GP_sccj = lineBox(Frame1, "GP_sccj");
    GP_LX = comboBox(Frame1, "GP_LX", sizeItems());
    GP_lj = lineBox(Frame1, "GP_lj");
    GP_ccbh = lineBox(Frame1, "GP_ccbh");
    GP_scrq = lineBox(Frame1, "GP_scrq");

    auto* grid = new QGridLayout;
    place(grid, 0, 0, Number, gp_NO);
    place(grid, 0, 1, Barcode, GP_txm);
    place(grid, 0, 2, State, GP_state);
    place(grid, 1, 0, Registered, GP_djsj);
    place(grid, 1, 1, LastInspection, GP_lastjn);
    place(grid, 1, 2, NextInspection, GP_nextjn);
    place(grid, 2, 0, Remark, GP_BZ);
    // Row 2 leaves logical column 1 empty; the scrap date sits in column 2.
    place(grid, 2, 2, ScrapDate, GP_bhrq);
    // Passing Frame1 makes this grid the group box's own layout.
    auto* made = new QGridLayout(Frame1);
    place(made, 0, 0, Maker, GP_sccj);
    place(made, 0, 1, Size, GP_LX);
    place(made, 0, 2, Capacity, GP_lj);
    place(made, 1, 0, SerialNumber, GP_ccbh);
    place(made, 1, 1, ProductionDate, GP_scrq);

    command2 = new QPushButton(saveCaption, this);
    command2->setObjectName(QStringLiteral("command2"));
    command3 = new QPushButton(QStringLiteral("关闭"), this);
    command3->setObjectName(QStringLiteral("command3"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command2);
    buttons->addWidget(command3);

    // m_body starts empty and sits between the factory group and the buttons.
    m_body = new QVBoxLayout;
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(Frame1);
    main->addLayout(m_body);
    main->addLayout(buttons);
    // Runs after every widget and layout exists.
    app::useFrameBanner(this, main);
}

QWidget* CylinderForm::box(Field field) const
{
    switch (field) {
    case Number: return gp_NO;
    case Size: return GP_LX;
    case Maker: return GP_sccj;
    case SerialNumber: return GP_ccbh;
    case ProductionDate: return GP_scrq;
    case LastInspection: return GP_lastjn;
    case Registered: return GP_djsj;
    case Capacity: return GP_lj;
    case NextInspection: return GP_nextjn;
    case State: return GP_state;
    case ScrapDate: return GP_bhrq;
    case Barcode: return GP_txm;
    case Remark: return GP_BZ;
    // kFieldCount is not a field and gives null, as does any value outside the enum.
    case kFieldCount: break;
    }
    return nullptr;
}

Fields CylinderForm::fields() const
{
    Fields f;
    // Relies on Field values running from 0 to kFieldCount - 1. A box of any other widget type
    // leaves its entry as Fields starts it.
    for (int i = 0; i < kFieldCount; ++i) {
        QWidget* w = box(Field(i));
        if (auto* line = qobject_cast<QLineEdit*>(w))
            f[i] = line->text();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            f[i] = combo->currentText();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(w))
            f[i] = text->toPlainText();
    }
    return f;
}

void CylinderForm::setFields(const Fields& f)
{
    // Fills every box from the same index layout that fields() reads.
    for (int i = 0; i < kFieldCount; ++i) {
        QWidget* w = box(Field(i));
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->setText(f[i]);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setEditText(f[i]);
        else if (auto* text = qobject_cast<QPlainTextEdit*>(w))
            text->setPlainText(f[i]);
    }
}

} // namespace cylinders
