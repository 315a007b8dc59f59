/*
 * Checks the dialog layer on Qt in two ways. The conversions it rests on (MulDiv's rounding,
 * dialog units to pixels, filter strings to Qt name filters) are compared with worked values,
 * partly from data tables. The modal loop is run with a probe dialog built from a two-control
 * template: once ended from inside OnInitDialog, once shown with a member's value and ended by a
 * key.
 */
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include "AppTestSupport.h"
#include "Dialog.h"
#include "DialogWidget.h"
#include "DialogTemplate.h"
#include "FileDialog.h"
#include "FileFilter.h"
#include "QtString.h"

namespace {

// The edit's id 100 ties three places together: this table, DDX_Text in DoDataExchange and
// GetDlgItem in the last test.
const DialogControl kProbeControls[] = {
    {IDOK, ControlKind::DefPushButton, "OK", 10, 10, 40, 14, TabStop},
    {100, ControlKind::Edit, "", 10, 30, 40, 14, Border | TabStop | SignedNumber},
};
// The 100 by 60 dialog units are converted again by the last test, which compares them with the
// widget's size in pixels.
const DialogTemplate kProbeTemplate = {1, 0, 0, 100, 60, "Probe", "MS Sans Serif", 8, kProbeControls};

/// A dialog whose OnInitDialog may end it at once.
class ProbeDialog : public CDialog {
public:
    explicit ProbeDialog(int endWith) : CDialog(kProbeTemplate), endWith_(endWith) {}
    int value = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 100, value); }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // 0 means stay open, so the probe cannot end itself with the result 0.
        if (endWith_ != 0)
            EndDialog(endWith_);
        return TRUE;
    }

private:
    int endWith_;
};

}  // namespace

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void mulDivRoundsHalfAwayFromZero_data();
    void mulDivRoundsHalfAwayFromZero();
    void dialogUnitsConvertEachValue();
    void filterBecomesNameFilters_data();
    void filterBecomesNameFilters();
    void endDialogInOnInitDialogReturnsAtOnce();
    void initDialogShowsMembersAndOkEndsWithIdok();
};

void PlatformTest::mulDivRoundsHalfAwayFromZero_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("result");
    QTest::newRow("exact") << 8 << 6 << 4 << 12;
    QTest::newRow("half up") << 17 << 6 << 4 << 26;      // 25.5
    QTest::newRow("below half") << 13 << 13 << 8 << 21;  // 21.125
    QTest::newRow("above half") << 11 << 13 << 8 << 18;  // 17.875
    // -17 * 6 / 4 is -25.5, and the half goes away from zero to -26; rounding halves upwards would
    // give -25.
    QTest::newRow("negative half") << -17 << 6 << 4 << -26;
    // The product 6000000000 does not fit 32 bits though the quotient does, so the multiplication
    // has to be done in a wider type.
    QTest::newRow("product beyond int") << 2000000000 << 3 << 4 << 1500000000;
    QTest::newRow("zero") << 0 << 7 << 4 << 0;
}

void PlatformTest::mulDivRoundsHalfAwayFromZero()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(int, result);
    QCOMPARE(MulDiv(a, b, c), result);
}

void PlatformTest::dialogUnitsConvertEachValue()
{
    // The base units of MS Sans Serif 8 on a 96 dpi screen.
    const DialogUnits units(6, 13);
    // left, top, width, height
    auto geometry = [](const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); };
    // Across, 6/4 pixels a unit: 17 gives 25.5, so 26. Down, 13/8: 134 gives 217.75, so 218, and
    // 14 gives 22.75, so 23.
    QCOMPARE(geometry(units.Map(17, 134, 50, 14)), QRect(26, 218, 75, 23));
    QCOMPARE(geometry(units.Map(280, 57, 39, 15)), QRect(420, 93, 59, 24));
    QCOMPARE(QSize(units.MapX(362), units.MapY(166)), QSize(543, 270));
}

void PlatformTest::filterBecomesNameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::newRow("the program's") << QStringLiteral("Konstruktion|*.kon|Alle Dateien|*.*")
                                   << QStringList{"Konstruktion (*.kon)", "Alle Dateien (*)"};
    QTest::newRow("closing bars") << QStringLiteral("Konstruktion|*.kon||")
                                  << QStringList{"Konstruktion (*.kon)"};
    QTest::newRow("several patterns") << QStringLiteral("Bilder|*.png;*.jpg")
                                      << QStringList{"Bilder (*.png *.jpg)"};
    QTest::newRow("name without patterns") << QStringLiteral("Konstruktion") << QStringList{};
    QTest::newRow("none") << QString() << QStringList{};
}

void PlatformTest::filterBecomesNameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QCOMPARE(NameFilters(FromQString(filter)), nameFilters);
}

void PlatformTest::endDialogInOnInitDialogReturnsAtOnce()
{
    ProbeDialog dialog(IDCANCEL);
    // Nothing here would close the dialog, so an EndDialog lost before the modal loop starts would
    // show as a call that does not return.
    QCOMPARE(dialog.DoModal(), IDCANCEL);
    QVERIFY(!DialogWidget(dialog)->isVisible());
}

void PlatformTest::initDialogShowsMembersAndOkEndsWithIdok()
{
    ProbeDialog dialog(0);
    dialog.value = -12;
    const int result = RunModal(dialog, [&] {
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(100));
        // On failure QVERIFY returns from the lambda only, not from the test function.
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->text(), QStringLiteral("-12"));
        QCOMPARE(DialogWidget(dialog)->font().family().isEmpty(), false);
        QCOMPARE(DialogWidget(dialog)->size(), QSize(DialogUnitsOf(dialog).MapX(100), DialogUnitsOf(dialog).MapY(60)));
        // The keypad's Enter, pressed in the edit, has to reach the default button OK.
        QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(!DialogWidget(dialog)->isVisible());
    });
    QCOMPARE(result, IDOK);
}

SORBELT_QTEST_MAIN(PlatformTest)
#include "PlatformTest.moc"
