// Shared controls of the graph settings dialogs.
#include "measure/GraphSettingsControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "link/Helpers.h"
#include "platform/ColorPalette.h"

namespace {

// The floor of every scale box: anything lower, including the 0 that ParseSingle gives for text
// that is not a number, is raised to it.
constexpr float kLowestScale = 0.01f;

// Enter in a scale box: limits the value and writes it back instead of passing the key on.
class ScaleEnterFilter : public QObject {
public:
    // Parented to the box it watches, so it is destroyed with the box.
    ScaleEnterFilter(QLineEdit *box, float upper) : QObject(box), m_box(box), m_upper(upper) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Both the main Return key and the keypad Enter count. Example: with upper 300, "450"
            // is written back limited to 300 and "abc" is written back as 0.01. Returning true
            // consumes the key, so it never reaches a default button.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_box->setText(FormatNumber(LimitedScale(m_box->text(), m_upper), QStringLiteral("###0.00")));
                return true;
            }
        }
        // Every other event is passed on unchanged.
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_box;
    float m_upper;
};

QRadioButton *MakeOption(QWidget *parent, const QString &name, const QString &caption)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    return option;
}

} // namespace

QComboBox *MakeColorList(QWidget *parent, const QString &name, int index)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    for (int i = 0; i < kPaletteSize; ++i)
        list->addItem(PaletteColorName(i));
    // An index outside the palette shows its nearest end: 20 shows entry 15, and -1 shows entry 0.
    list->setCurrentIndex(std::clamp(index, 0, kPaletteSize - 1));
    return list;
}

QComboBox *MakeGridList(QWidget *parent, int grid)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("cmbGrid"));
    list->addItems({QStringLiteral("Both"), QStringLiteral("Horizontal"), QStringLiteral("Vertical"),
                    QStringLiteral("None")});
    // A stored grid outside 0..3 shows its nearest end of the four choices.
    list->setCurrentIndex(std::clamp(grid, 0, 3));
    return list;
}

float LimitedScale(const QString &text, float upper)
{
    // upper must be at least 0.01, because std::clamp requires its low bound to be no higher than
    // its high bound.
    return std::clamp(ParseSingle(text), kLowestScale, upper);
}

ScaleControls MakeScaleControls(QWidget *frame, int graph, bool fixedMaximum, const QString &text,
                                float upper)
{
    ScaleControls c;
    c.autoScale = MakeOption(frame, QStringLiteral("optScale_%1").arg(2 * graph), QStringLiteral("Auto"));
    c.maxScale = MakeOption(frame, QStringLiteral("optScale_%1").arg(2 * graph + 1), QStringLiteral("Max ="));
    c.maximum = new QLineEdit(text, frame);
    c.maximum->setObjectName(QStringLiteral("txtScale_%1").arg(graph));
    c.maximum->installEventFilter(new ScaleEnterFilter(c.maximum, upper));
    QLineEdit *box = c.maximum;
    // The box is enabled only while "Max =" is checked, following every toggle.
    QObject::connect(c.maxScale, &QRadioButton::toggled, box, [box](bool on) { box->setEnabled(on); });
    (fixedMaximum ? c.maxScale : c.autoScale)->setChecked(true);
    // The box's enabled state is set directly because when "Auto" is checked, "Max =" starts
    // unchecked and never sends a toggled signal.
    box->setEnabled(fixedMaximum);
    auto *row = new QGridLayout(frame);
    row->addWidget(c.autoScale, 0, 0);
    row->addWidget(c.maxScale, 1, 0);
    row->addWidget(c.maximum, 1, 1);
    return c;
}

PrintModeControls MakePrintModeControls(QWidget *frame, QGridLayout *layout, int printMode)
{
    PrintModeControls c;
    c.blackWhite = MakeOption(frame, QStringLiteral("optGP_0"), QStringLiteral("Black && White"));
    c.colour = MakeOption(frame, QStringLiteral("optGP_1"), QStringLiteral("Color/Greyscale"));
    c.border = new QCheckBox(QStringLiteral("Pr&int Border"), frame);
    c.border->setObjectName(QStringLiteral("chkBorder"));
    (printMode & 1 ? c.colour : c.blackWhite)->setChecked(true);
    c.border->setChecked(printMode & 2);
    layout->addWidget(c.blackWhite, 0, 0);
    layout->addWidget(c.colour, 1, 0);
    layout->addWidget(c.border, 2, 0);
    return c;
}

int PrintModeBits(const PrintModeControls &controls)
{
    // The reverse of MakePrintModeControls: colour with a border gives 3, and black and white with
    // no border gives 0.
    return (controls.colour->isChecked() ? 1 : 0) + (controls.border->isChecked() ? 2 : 0);
}
