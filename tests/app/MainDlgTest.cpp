/*
 * Drives the main dialog through its own widgets with synthetic keys and clicks, and checks what
 * the user sees, what the console receives and what ends up in the file. A typical test places a
 * file in a temporary folder, sets the command line, builds the dialog and passes RunModal a
 * lambda that runs inside the modal loop; the result code, the console and the file are checked
 * after the loop has ended. A failed QVERIFY or QCOMPARE returns only from the function or lambda
 * it stands in, so the checks after RunModal still run. Where a click opens a further modal
 * window, the code that answers it is queued with a timer before the click, since the click does
 * not return until that window closes.
 */
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QWindow>

#include <unistd.h>

#include "AppTestSupport.h"
#include "Construction.h"
#include "MainApp.h"
#include "DialogConsole.h"
#include "DialogWidget.h"
#include "MainDlg.h"
#include "QtString.h"
#include "Resource.h"
#include "InjectedFileFaults.h"
#include "TestFiles.h"

namespace {

// Gives null when the id belongs to a control that is not a line edit. Callers use the result
// without a check, so pass only ids of edit fields.
QLineEdit* Edit(const CDialog& dialog, int id)
{
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
}

// The same lookup for push buttons, null for a control of another kind. It serves both for
// clicking and for asking which button is the default.
QPushButton* Button(const CDialog& dialog, int id)
{
    return qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
}

// The label itself, for tests that need its geometry, its shortened text or its tooltip. Tests
// that want the message as a whole use StatusOf instead.
QLabel* Status(const CDialog& dialog)
{
    return qobject_cast<QLabel*>(dialog.GetDlgItem(IDC_STATUS));
}

/// The whole text of the status line (the label shows it shortened).
QString StatusOf(const CDialog& dialog)
{
    // Asks the dialog for the text and not the label, because a long message is elided in the
    // label and a comparison with it would depend on font and width.
    CString text;
    dialog.GetDlgItemText(IDC_STATUS, text);
    return ToQString(text);
}

/// The eight coordinate and texture fields in the order of the form.
const int kValueFields[] = {IDC_X1, IDC_Y1, IDC_TEXX1, IDC_TEXY1, IDC_X2, IDC_Y2, IDC_TEXX2, IDC_TEXY2};

/// Types each text into its field with the keyboard, replacing what stood
/// there.
void TypeValues(const CDialog& dialog, const QStringList& values)
{
    // The list must hold eight texts in the order of kValueFields: X1, Y1, TexX1, TexY1, then the
    // same for point 2. QTest hands the keys straight to the widget, so the focus does not move
    // from field to field here; a test that depends on leaving a field has to set the focus
    // itself. Backspace on the selection also copes with a field that is already empty.
    for (int i = 0; i < 8; ++i) {
        QLineEdit* edit = Edit(dialog, kValueFields[i]);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, values[i]);
    }
}

// Replaces the handler that shows the data exchange's messages by one that collects them, so that
// no message box opens and blocks the test, and puts the earlier handler back at the end. The
// handler keeps a pointer to this object, so the object has to stay in place while it is
// installed. Tests declare it before the dialog, which makes it outlive the dialog.
struct CapturedMessages {
    QStringList texts;
    DataExchangeMessage previous;
    CapturedMessages()
    {
        previous =
            SetDataExchangeMessage([this](CDialog&, const CString& text) { texts.append(ToQString(text)); });
    }
    ~CapturedMessages() { SetDataExchangeMessage(previous); }
};

// toStdString yields UTF-8 whatever the locale is, so a name with umlauts becomes the same bytes
// in each run.
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

}  // namespace

// QTest runs each private slot as a test and takes the rows for a slot from the slot of the same
// name with _data appended. Such a test runs once per row and reads the row with QFETCH, by column
// name and exact type.
class MainDlgTest : public QObject {
    Q_OBJECT

private slots:
    void commandLineFillsPath_data();
    void commandLineFillsPath();
    void okMapsAndSaves_data();
    void okMapsAndSaves();
    void pathNotInTheLocaleEncoding_data();
    void pathNotInTheLocaleEncoding();
    void cancelLeavesFileUntouched_data();
    void cancelLeavesFileUntouched();
    void statusSaysWhyDialogStaysOpen_data();
    void statusSaysWhyDialogStaysOpen();
    void statusNamesTextureTextsNotReadWhole_data();
    void statusNamesTextureTextsNotReadWhole();
    void correctedValuesThenSave();
    void browseFillsPathFromFileDialog();
    void browseStartsAtPathAndCancelKeepsIt();
    void browseAddsDefaultSuffix_data();
    void browseAddsDefaultSuffix();
    void previewShowsTheMapAndWritesNothing();
    void previewSaysWhyThereIsNoPicture_data();
    void previewSaysWhyThereIsNoPicture();
    void tabOrderFollowsTemplate();
    void controlsStandWhereTemplateSays();
    void coordinateFieldsTakeDigitsOnly();
    void decimalCommaWarnsOnLeavingTheField();
    void failedSaveKeepsDialogOpenAndSaysWhy();
    void waitingForReturnKeepsDialogPaintedAndDropsItsInput();
    void readErrorIsNamedInStatusAndPreview();
    void consoleShowsANamesControlCharactersQuoted_data();
    void consoleShowsANamesControlCharactersQuoted();
    void previewOpensBesideTheDialogAndOkStillReachesOk();
    void invalidIntegerFailsExchange_data();
    void invalidIntegerFailsExchange();
    void refusedFieldEndsOkAndVorschauThere_data();
    void refusedFieldEndsOkAndVorschauThere();
    void germanLocaleReadsDecimalPoint();
    void windowIconHasBothSizes();
    void iconCentredByFormula_data();
    void iconCentredByFormula();
    void initInstanceRunsDialogAndReturnsFalse();
};

// The rows fix how the path is picked: the program name is skipped, a leading "--" is dropped, and
// the next argument is the path. Anything after that is ignored, so "a.kon --help" gives "a.kon",
// while "-- --help" gives "--help".
void MainDlgTest::commandLineFillsPath_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::newRow("none") << QStringList{"sorbelt"} << QString();
    QTest::newRow("one") << QStringList{"sorbelt", "/tmp/a b.kon"} << QStringLiteral("/tmp/a b.kon");
    QTest::newRow("second ignored") << QStringList{"sorbelt", "first.kon", "second.kon"}
                                    << QStringLiteral("first.kon");
    // Looks like one of Qt's own options but is taken as a path. ScopedCommandLine sets the
    // arguments the dialog sees, which are separate from those QApplication was built with.
    QTest::newRow("option-like") << QStringList{"sorbelt", "-platform", "xcb"} << QStringLiteral("-platform");
    QTest::newRow("double dash name") << QStringList{"sorbelt", "--x.kon"} << QStringLiteral("--x.kon");
    QTest::newRow("after --") << QStringList{"sorbelt", "--", "--help"} << QStringLiteral("--help");
    QTest::newRow("-- named after --") << QStringList{"sorbelt", "--", "--"} << QStringLiteral("--");
    // A "--" with nothing behind it counts as no path at all, unlike the row before, where the
    // second "--" is itself the name.
    QTest::newRow("-- alone") << QStringList{"sorbelt", "--"} << QString();
    QTest::newRow("--help second") << QStringList{"sorbelt", "a.kon", "--help"} << QStringLiteral("a.kon");
    QTest::newRow("umlaut") << QStringList{"sorbelt", QStringLiteral("D\u00e4cher.kon")}
                            << QStringLiteral("D\u00e4cher.kon");
}

void MainDlgTest::commandLineFillsPath()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    std::vector<std::string> argv;
    // encodeName turns each argument into the bytes a file name has on this system, which is the
    // form in which a shell would pass it.
    for (const QString& argument : arguments)
        argv.push_back(QFile::encodeName(argument).toStdString());
    // Stands before the dialog, so the arguments are in place when the dialog is built and are
    // restored only after it is gone.
    ScopedCommandLine commandLine(argv);

    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        QCOMPARE(Edit(dlg, IDC_PATH)->text(), path);
        for (int id : {IDC_X1, IDC_Y1, IDC_X2, IDC_Y2})
            QCOMPARE(Edit(dlg, id)->text(), QStringLiteral("0"));
        // The coordinate fields start with "0", the texture fields start empty. The difference
        // matters because an empty coordinate is refused by the exchange while an empty texture
        // text reads as 0.
        for (int id : {IDC_TEXX1, IDC_TEXY1, IDC_TEXX2, IDC_TEXY2})
            QVERIFY(Edit(dlg, id)->text().isEmpty());
        QVERIFY(Status(dlg)->text().isEmpty());
        dlg.EndDialog(IDCANCEL);
    });
    QCOMPARE(result, IDCANCEL);
    // Cancelling must not lose the path: the member still holds what the command line gave.
    QCOMPARE(ToQString(dlg.m_path), path);
}

// The rows vary three things at once: where the path comes from, how the dialog is confirmed and
// which values are typed. Texture texts such as "abc" and "2.5x" are included because they do not
// keep the dialog from saving.
void MainDlgTest::okMapsAndSaves_data()
{
    QTest::addColumn<bool>("pathOnCommandLine");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("finishOn");  // a field id to press Enter in, or IDOK to click
    QTest::newRow("typed path, Enter in TexY2")
        << false << QStringList{"10", "20", "0.25", "0.5", "110", "420", "1.25", "-0.5"} << IDC_TEXY2;
    QTest::newRow("argument path, OK clicked")
        << true << QStringList{"0", "0", "0", "0", "1000", "400", "1", "1"} << IDOK;
    QTest::newRow("Enter in the path field")
        << true << QStringList{"7", "3", "1e-3", ".5", "12", "2000000000", "abc", "2.5x"} << IDC_PATH;
    // The bundled example's own reference point: a minus typed, not pasted.
    QTest::newRow("typed minus, OK clicked")
        << true << QStringList{"-2500", "0", "0", "0", "2500", "3200", "2", "1.5"} << IDOK;
    // Coordinates close to the limits of int in both directions: x runs from 2147483647 down to 3,
    // a difference of -2147483644, and y from 5 up to 2147483646, a difference of 2147483641.
    QTest::newRow("large coordinates, Enter in X1")
        << false << QStringList{"2147483647", "5", "3.75", "0", "3", "2147483646", "-1.5", "12345.678"} << IDC_X1;
}

// Compares the file the dialog writes with what the core produces for the same input and values.
// Only the way from the fields to the job is under test here; the mapping itself is taken from the
// core.
void MainDlgTest::okMapsAndSaves()
{
    QFETCH(bool, pathOnCommandLine);
    QFETCH(QStringList, values);
    QFETCH(int, finishOn);

    TempDir dir;
    const std::string path = dir.File("part.kon");
    const Bytes input = SampleConstruction();
    WriteFileBytes(path, input);
    const Bytes expected = ExpectedAfterJob(input, {.x1 = values[0].toInt(),
                                                    .y1 = values[1].toInt(),
                                                    .texX1 = Utf8(values[2]),
                                                    .texY1 = Utf8(values[3]),
                                                    .x2 = values[4].toInt(),
                                                    .y2 = values[5].toInt(),
                                                    .texX2 = Utf8(values[6]),
                                                    .texY2 = Utf8(values[7])});
    // Guards the comparison at the end: if the core wrote nothing, or left the input as it was, a
    // dialog that never saved could pass unnoticed.
    QVERIFY(!expected.empty());
    QVERIFY(expected != input);

    ScopedCommandLine commandLine(pathOnCommandLine ? std::vector<std::string>{"sorbelt", path}
                                                    : std::vector<std::string>{"sorbelt"});
    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        if (!pathOnCommandLine)
            QTest::keyClicks(Edit(dlg, IDC_PATH), QString::fromStdString(path));
        TypeValues(dlg, values);
        // finishOn is always a control id; IDOK means a click on the button, and a field's id
        // means Enter pressed in that field, which has to act like the default button.
        if (finishOn == IDOK)
            QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
        else
            QTest::keyClick(Edit(dlg, finishOn), Qt::Key_Return);
        // Waits for the window to go rather than checking once, as closing may need further turns
        // of the event loop.
        QTRY_VERIFY(!DialogWidget(dlg)->isVisible());
    });
    QCOMPARE(result, IDOK);
    QCOMPARE(dlg.JobMembers().m_path, path);
    QVERIFY(ReadFileBytes(path) == expected);
}

void MainDlgTest::pathNotInTheLocaleEncoding_data()
{
    QTest::addColumn<bool>("retyped");
    QTest::newRow("as passed") << false;
    QTest::newRow("retyped in the field") << true;
}

// A Latin-1 name is not valid UTF-8: the field shows it altered, yet the file
// opened is the one passed, until the user types a path of their own.
void MainDlgTest::pathNotInTheLocaleEncoding()
{
    QFETCH(bool, retyped);
    TempDir dir;
    // The two names read alike but differ in bytes: one byte E9 here, the two bytes C3 A9 below. A
    // hex escape runs on for as long as hex digits follow, so the name must continue with a
    // character that is none, as the dot does.
    const std::string latin1 = dir.File("caf\xe9.kon");
    const std::string utf8 = dir.File("caf\xc3\xa9.kon");
    const Bytes input = SampleConstruction();
    // Both files get the same content, so one expected result serves whichever of them is mapped,
    // and the other one shows whether the wrong file was opened.
    WriteFileBytes(latin1, input);
    WriteFileBytes(utf8, input);
    const QStringList values{"0", "0", "0", "0", "1000", "400", "1", "1"};
    const Bytes expected = ExpectedAfterJob(
        input, {.x1 = 0, .y1 = 0, .texX1 = "0", .texY1 = "0", .x2 = 1000, .y2 = 400, .texX2 = "1", .texY2 = "1"});

    ScopedCommandLine commandLine({"sorbelt", latin1});
    CMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        // The invalid byte cannot be shown as it is, so the field must not look like the UTF-8
        // name. Were the path read back from this text, the file passed on the command line would
        // not be found again.
        QVERIFY(Edit(dlg, IDC_PATH)->text() != QString::fromUtf8(utf8));
        if (retyped) {
            // As an input method types it: keyClicks knows ASCII only.
            Edit(dlg, IDC_PATH)->clear();
            Edit(dlg, IDC_PATH)->insert(QString::fromUtf8(utf8));
        }
        TypeValues(dlg, values);
        QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
        QTRY_VERIFY(!DialogWidget(dlg)->isVisible());
    });
    QCOMPARE(result, IDOK);
    // The row decides which file should change. As passed, the Latin-1 file is written and the
    // UTF-8 one stays; once retyped it is the other way round.
    const std::string saved = retyped ? utf8 : latin1;
    const std::string untouched = retyped ? latin1 : utf8;
    QCOMPARE(dlg.JobMembers().m_path, saved);
    QVERIFY(ReadFileBytes(saved) == expected);
    QVERIFY(ReadFileBytes(untouched) == input);
}

void MainDlgTest::cancelLeavesFileUntouched_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape in a field") << QStringLiteral("escape");
    QTest::newRow("Abbrechen") << QStringLiteral("button");
    QTest::newRow("close box") << QStringLiteral("close");
}

// Escape, the cancel button and closing the window must all give IDCANCEL and leave no trace on
// disk.
void MainDlgTest::cancelLeavesFileUntouched()
{
    QFETCH(QString, how);
    TempDir dir;
    const std::string path = dir.File("part.kon");
    WriteFileBytes(path, SampleConstruction());
    // Bytes alone would not reveal a file rewritten with the same content; the stamp's inode and
    // change time do.
    const FileStamp before = StampOf(path);

    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        // A complete and valid set of values, so it is the cancelling and not a refused input that
        // keeps the file from being written.
        TypeValues(dlg, {"1", "2", "0.5", "0.5", "3", "4", "1", "1"});
        if (how == u"escape")
            QTest::keyClick(Edit(dlg, IDC_TEXX1), Qt::Key_Escape);
        else if (how == u"button")
            QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
        else
            DialogWidget(dlg)->close();
        QTRY_VERIFY(!DialogWidget(dlg)->isVisible());
    });
    QCOMPARE(result, IDCANCEL);
    QVERIFY(StampOf(path) == before);
    // Counts the entries of the folder: the input file must be the only one, with no temporary or
    // backup file beside it.
    QCOMPARE(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Each row gives one reason for staying open. The rows with %1 in the status are those where
// opening or loading fails; the others concern the missing path or the reference points.
// previewSaysWhyThereIsNoPicture uses these rows as well, so a row added here also has to hold for
// the preview.
void MainDlgTest::statusSaysWhyDialogStaysOpen_data()
{
    QTest::addColumn<QString>("file");  // "" no path, "missing", "empty" (a file of 0 bytes), "good"
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("status");  // %1 stands for the path
    const QStringList good{"0", "0", "0", "0", "100", "100", "1", "1"};
    QTest::newRow("no path") << QString() << good << QStringLiteral("Keine Datei angegeben.");
    QTest::newRow("no such file") << QStringLiteral("missing") << good << QStringLiteral("Can't open %1!");
    QTest::newRow("file does not load") << QStringLiteral("empty") << good
                                        << QStringLiteral("Formatfehler 1 in %1!");
    QTest::newRow("same X") << QStringLiteral("good") << QStringList{"5", "0", "0", "0", "5", "100", "1", "1"}
                            << QStringLiteral("Punkt1 und Punkt2 haben dasselbe X.");
    QTest::newRow("same Y") << QStringLiteral("good") << QStringList{"0", "7", "0", "0", "100", "7", "1", "1"}
                            << QStringLiteral("Punkt1 und Punkt2 haben dasselbe Y.");
    QTest::newRow("same X and Y") << QStringLiteral("good")
                                  << QStringList{"3", "4", "0", "0", "3", "4", "1", "1"}
                                  << QStringLiteral("Punkt1 und Punkt2 haben dasselbe X und dasselbe Y.");
    // The texture rises by 1e308 over a width of 1, so the slope is 1e308. That fits a double but
    // lies far beyond the largest float, about 3.4e38.
    QTest::newRow("slope beyond a float") << QStringLiteral("good")
                                          << QStringList{"0", "0", "0", "0", "1", "100", "1e308", "1"}
                                          << QStringLiteral("Die Texturwerte für X sind zu groß für eine Abbildung.");
}

/// A row of statusSaysWhyDialogStaysOpen_data set up: its file in a folder
/// of its own ("" no path, "missing", "empty" (0 bytes) or "good"), the
/// command line naming it, and the status expected, %1 being the path.
struct StatusCase {
    // Members are initialised in the order of their declaration below, not in the order of this
    // list. The order counts: path is built from dir, before writes the file at path, and expected
    // and commandLine read path. Moving a declaration would read a member that does not exist yet.
    // arg is called only when there is a %1 to replace, because Qt warns about an argument without
    // a place.
    StatusCase(const QString& file, const QString& status)
        : path(file.isEmpty() ? std::string() : dir.File(Utf8(file) + ".kon")),
          before(Placed(file, path)),
          expected(status.contains(u"%1") ? status.arg(QString::fromStdString(path)) : status),
          commandLine(path.empty() ? std::vector<std::string>{"sorbelt"} : std::vector<std::string>{"sorbelt", path})
    {
    }
    // Creates the file the row asks for and returns its stamp. For a missing file or no path
    // nothing is written, yet the stamp is still taken; tests compare it later only where there is
    // a path.
    static FileStamp Placed(const QString& file, const std::string& path)
    {
        if (file == u"good")
            WriteFileBytes(path, SampleConstruction());
        else if (file == u"empty")
            WriteFileBytes(path, {});
        return StampOf(path);
    }

    // A short folder name keeps the message short enough to stand unshortened.
    TempDir dir;
    // Empty when the row has no path; the command line then holds the program name alone, and the
    // tests skip the comparison of stamps.
    std::string path;
    FileStamp before;  ///< the file as it was placed
    QString expected;
    // Declared last, so it is destroyed first and the old command line is back before the folder
    // goes.
    ScopedCommandLine commandLine;
};

// Presses Enter with the row's values, expects the reason in the status line and the dialog still
// open, then leaves with Escape.
void MainDlgTest::statusSaysWhyDialogStaysOpen()
{
    QFETCH(QString, file);
    QFETCH(QStringList, values);
    QFETCH(QString, status);

    const StatusCase c(file, status);
    const QString& expected = c.expected;
    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        TypeValues(dlg, values);
        QTest::keyClick(Edit(dlg, IDC_TEXY2), Qt::Key_Return);
        // The tooltip carries the message in full, while the label may shorten it.
        QTRY_COMPARE(Status(dlg)->toolTip(), expected);
        QVERIFY(DialogWidget(dlg)->isVisible());
        // Repeats the label's own elision with its font and width, so the check holds on any font:
        // a message that fits appears unchanged, a longer one loses its middle.
        QCOMPARE(Status(dlg)->text(),
                 Status(dlg)->fontMetrics().elidedText(expected, Qt::ElideMiddle, Status(dlg)->width()));
        QTest::keyClick(DialogWidget(dlg), Qt::Key_Escape);
    });
    QCOMPARE(result, IDCANCEL);
    // The console shows the loader's message as it stands, with its prompt.
    QCOMPARE(QString::fromStdString(dlg.console.Text()),
             status.contains(u"%1") ? expected + QStringLiteral("\nReturn->") : QString());
    // The refused attempt must not have touched the file either, not even to write the same bytes.
    if (!c.path.empty())
        QVERIFY(StampOf(c.path) == c.before);
}

// The number is read up to the first character that does not belong to it, and the remark quotes
// the text together with the value that came of it: "0,5" gives 0, "2.5mm" gives 2.5 and "abc"
// gives 0. An empty field gives 0 without a remark.
void MainDlgTest::statusNamesTextureTextsNotReadWhole_data()
{
    QTest::addColumn<QString>("file");  // "empty" (a file of 0 bytes) or "good"
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("status");  // %1 stands for the path
    // Said after the reason the dialog stays open, each text as read.
    QTest::newRow("same X, a decimal comma")
        << QStringLiteral("good") << QStringList{"5", "0", "0,5", "0", "5", "100", "1", "1"}
        << QStringLiteral("Punkt1 und Punkt2 haben dasselbe X. "
                          "Punkt1 TexX \"0,5\" ergibt 0: Dezimalzeichen ist der Punkt.");
    QTest::newRow("file does not load, letters and a unit")
        << QStringLiteral("empty") << QStringList{"0", "0", "0", "abc", "100", "100", "2.5mm", "1"}
        << QStringLiteral("Formatfehler 1 in %1! "
                          "Punkt1 TexY \"abc\" ergibt 0: keine Zahl. "
                          "Punkt2 TexX \"2.5mm\" ergibt 2.5: \"mm\" wird nicht gelesen.");
    QTest::newRow("an empty field reads 0 unremarked")
        << QStringLiteral("good") << QStringList{"5", "0", "", "0", "5", "100", "1", "1"}
        << QStringLiteral("Punkt1 und Punkt2 haben dasselbe X.");
}

// A texture text that is not read whole does not keep the dialog open by itself; okMapsAndSaves
// saves with "abc". Each row therefore brings another reason, equal X values or an empty file, so
// that the status line can still be read.
void MainDlgTest::statusNamesTextureTextsNotReadWhole()
{
    QFETCH(QString, file);
    QFETCH(QStringList, values);
    QFETCH(QString, status);

    TempDir dir;
    const std::string path = dir.File(Utf8(file) + ".kon");
    WriteFileBytes(path, file == u"good" ? SampleConstruction() : Bytes{});
    const QString expected = status.contains(u"%1") ? status.arg(QString::fromStdString(path)) : status;

    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        TypeValues(dlg, values);
        QTest::keyClick(Edit(dlg, IDC_TEXY2), Qt::Key_Return);
        QTRY_COMPARE(Status(dlg)->toolTip(), expected);
        QVERIFY(DialogWidget(dlg)->isVisible());
        QTest::keyClick(DialogWidget(dlg), Qt::Key_Escape);
    });
    QCOMPARE(result, IDCANCEL);
}

// A refused attempt must leave the dialog usable: the user corrects one digit and the same dialog
// saves.
void MainDlgTest::correctedValuesThenSave()
{
    TempDir dir;
    const std::string path = dir.File("part.kon");
    const Bytes input = SampleConstruction();
    WriteFileBytes(path, input);
    const Bytes expected = ExpectedAfterJob(
        input, {.x1 = 5, .y1 = 0, .texX1 = "0", .texY1 = "0", .x2 = 6, .y2 = 9, .texX2 = "1", .texY2 = "1"});

    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        TypeValues(dlg, {"5", "0", "0", "0", "5", "9", "1", "1"});
        QTest::keyClick(Edit(dlg, IDC_X2), Qt::Key_Return);
        QTRY_COMPARE(Status(dlg)->text(), QStringLiteral("Punkt1 und Punkt2 haben dasselbe X."));
        // The cursor still stands behind the typed "5", so one Backspace empties the field and the
        // "6" takes its place. X then runs from 5 to 6, and the points differ.
        QTest::keyClick(Edit(dlg, IDC_X2), Qt::Key_Backspace);
        QTest::keyClicks(Edit(dlg, IDC_X2), QStringLiteral("6"));
        QTest::keyClick(Edit(dlg, IDC_X2), Qt::Key_Return);
        QTRY_VERIFY(!DialogWidget(dlg)->isVisible());
    });
    QCOMPARE(result, IDOK);
    QVERIFY(ReadFileBytes(path) == expected);
}

void MainDlgTest::browseFillsPathFromFileDialog()
{
    TempDir dir;
    const std::string chosen = dir.File("chosen.kon");
    WriteFileBytes(chosen, SampleConstruction());
    const QString previousDir = QDir::currentPath();
    // Without a path the file dialog starts in the current directory, so the test makes its own
    // folder the current one.
    QDir::setCurrent(QString::fromStdString(dir.Path()));

    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    RunModal(dlg, [&] {
        // Queued before the click further down: that click stays inside the file dialog's own
        // event loop until it closes, and the timer fires there.
        QTimer::singleShot(0, DialogWidget(dlg), [&] {
            QFileDialog* files = WaitForFileDialog();
            QVERIFY(files != nullptr);
            // If a check below fails, the lambda returns early with the file dialog still open.
            // The guard then rejects it, so that the click waiting on it can return.
            const auto close = qScopeGuard([files] {
                if (files->isVisible())
                    files->reject();
            });
            QCOMPARE(files->parentWidget(), DialogWidget(dlg));
            QCOMPARE(files->acceptMode(), QFileDialog::AcceptOpen);
            QCOMPARE(files->nameFilters(),
                     (QStringList{QStringLiteral("Konstruktion (*.kon)"), QStringLiteral("Alle Dateien (*)")}));
            // Compared in canonical form, because the temporary folder may be reached through a
            // symbolic link and then has two spellings.
            QCOMPARE(QFileInfo(files->directory().absolutePath()).canonicalFilePath(),
                     QFileInfo(QString::fromStdString(dir.Path())).canonicalFilePath());
            // The object name of the name field inside Qt's own file dialog. It can be found
            // because the test main turns native dialogs off.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            QVERIFY(name->text().isEmpty());
            files->selectFile(QString::fromStdString(chosen));
            // accept is a protected slot of QFileDialog, so it is called by name through the meta
            // object. The direct connection runs it at once, before the guard looks at the window.
            QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        });
        QTest::mouseClick(Button(dlg, IDC_BROWSE), Qt::LeftButton);
        QCOMPARE(QFileInfo(Edit(dlg, IDC_PATH)->text()).canonicalFilePath(),
                 QFileInfo(QString::fromStdString(chosen)).canonicalFilePath());
        QVERIFY(QFileInfo(Edit(dlg, IDC_PATH)->text()).isAbsolute());
        // The choice arrives in the member as well as in the field, without waiting for OK.
        QCOMPARE(ToQString(dlg.m_path), Edit(dlg, IDC_PATH)->text());
    });
    // The working directory belongs to the whole process and would carry over into later tests. A
    // failed check inside the lambda still comes past here, because it leaves only the lambda.
    QDir::setCurrent(previousDir);
}

void MainDlgTest::browseStartsAtPathAndCancelKeepsIt()
{
    TempDir dir;
    const std::string start = dir.File("start.kon");
    WriteFileBytes(start, SampleConstruction());

    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    RunModal(dlg, [&] {
        // Typed, not yet taken into m_path: the browser takes it first.
        QTest::keyClicks(Edit(dlg, IDC_PATH), QString::fromStdString(start));
        // A second typed value, not connected with the path: it must survive the exchange between
        // fields and members that happens around the file dialog.
        QTest::keyClicks(Edit(dlg, IDC_TEXX1), QStringLiteral("0.75"));
        QTimer::singleShot(0, DialogWidget(dlg), [&] {
            QFileDialog* files = WaitForFileDialog();
            QVERIFY(files != nullptr);
            // Here the guard is also the cancelling itself: nothing in this lambda accepts the
            // file dialog, so it is still visible at the end and gets rejected.
            const auto close = qScopeGuard([files] {
                if (files->isVisible())
                    files->reject();
            });
            QCOMPARE(files->directory().absolutePath(), QString::fromStdString(dir.Path()));
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            QCOMPARE(name->text(), QStringLiteral("start.kon"));
            // Each file type shows its patterns; no read-only box.
            auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types != nullptr);
            QStringList shown;
            for (int i = 0; i < types->count(); ++i)
                shown.append(types->itemText(i));
            QCOMPARE(shown, (QStringList{"Konstruktion (*.kon)", "Alle Dateien (*)"}));
            for (const QCheckBox* box : files->findChildren<QCheckBox*>())
                QVERIFY2(!box->isVisible(), qPrintable(box->text()));
        });
        QTest::mouseClick(Button(dlg, IDC_BROWSE), Qt::LeftButton);
        QCOMPARE(Edit(dlg, IDC_PATH)->text(), QString::fromStdString(start));
        QCOMPARE(Edit(dlg, IDC_TEXX1)->text(), QStringLiteral("0.75"));
    });
}

// The suffix is added when the name as chosen is not a file, or when the name with the suffix is
// one. So "neu" becomes "neu.kon", an existing "plan" stays "plan", and with both "日本" and
// "日本.kon" present the latter is taken.
void MainDlgTest::browseAddsDefaultSuffix_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("taken");
    // No file needs to exist, as the open dialog is given no flags.
    QTest::newRow("a new name gets the suffix") << QStringLiteral("neu") << QStringList{} << QStringLiteral("neu.kon");
    QTest::newRow("a file without suffix is taken as it is")
        << QStringLiteral("plan") << QStringList{QStringLiteral("plan")} << QStringLiteral("plan");
    QTest::newRow("as is a file of another suffix")
        << QStringLiteral("Größe.bak") << QStringList{QStringLiteral("Größe.bak")} << QStringLiteral("Größe.bak");
    QTest::newRow("a name with the suffix") << QStringLiteral("日本.kon") << QStringList{} << QStringLiteral("日本.kon");
    QTest::newRow("a file with and one without the suffix")
        << QStringLiteral("日本") << QStringList{QStringLiteral("日本"), QStringLiteral("日本.kon")}
        << QStringLiteral("日本.kon");
}

void MainDlgTest::browseAddsDefaultSuffix()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, existing);
    QFETCH(QString, taken);
    TempDir dir;
    for (const QString& name : existing)
        WriteFileBytes(dir.File(Utf8(name)), SampleConstruction());
    // old.kon is never created. It sets the field to another path in the same folder, so an
    // unchanged field cannot be mistaken for the result.
    ScopedCommandLine commandLine({"sorbelt", dir.File("old.kon")});
    TestMainDlg dlg;
    RunModal(dlg, [&] {
        QTimer::singleShot(0, DialogWidget(dlg), [&] {
            QFileDialog* files = WaitForFileDialog();
            QVERIFY(files != nullptr);
            const auto close = qScopeGuard([files] {
                if (files->isVisible())
                    files->reject();
            });
            files->selectFile(QString::fromStdString(dir.File(Utf8(chosen))));
            QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        });
        QTest::mouseClick(Button(dlg, IDC_BROWSE), Qt::LeftButton);
        QCOMPARE(Edit(dlg, IDC_PATH)->text(), QString::fromStdString(dir.File(Utf8(taken))));
    });
}

/// The preview window, once a click has opened it.
QWidget* PreviewWindow()
{
    // Searches by object name among the visible top-level windows and gives null while there is
    // none. Tests wait for it with QTRY_VERIFY after the click before they use the pointer.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"preview" && widget->isVisible())
            return widget;
    return nullptr;
}

void MainDlgTest::previewShowsTheMapAndWritesNothing()
{
    TempDir dir;
    const std::string path = dir.File("part.kon");
    // A square and a triangle beside it.
    KonFile kon;
    // Points 0 to 3 are the corners of a square with side 1000; point 4 lies to its right at
    // (2000, 500).
    for (const auto& [x, y] : {std::pair{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {2000, 500}}) {
        CObPunkt p;
        p.x = x;
        p.y = y;
        kon.points.push_back(p);
    }
    // Faces by point index: the square uses 0, 1, 2, 3, the triangle 1, 4, 2. They share the edge
    // from (1000, 0) to (1000, 1000).
    kon.index = CanonicalIndex({{0, 1, 2, 3}, {1, 4, 2}});
    WriteFileBytes(path, kon.Build());
    const FileStamp before = StampOf(path);

    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        // Maps 0 to 1000 onto 0 to 1 in both directions, so the square takes up one texture unit
        // and the triangle reaches up to 2 in X.
        TypeValues(dlg, {"0", "0", "0", "0", "1000", "1000", "1", "1"});
        QTest::mouseClick(Button(dlg, IDC_PREVIEW), Qt::LeftButton);
        QTRY_VERIFY(PreviewWindow() != nullptr);
        QWidget* window = PreviewWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Vorschau"));
        auto* picture = window->findChild<QSvgWidget*>();
        QVERIFY(picture != nullptr && picture->isVisible());
        QVERIFY(picture->renderer()->isValid());
        // Kept for two purposes: to count the colours in it and to compare it with the picture
        // after the second press.
        const QImage first = picture->grab().toImage();
        // Pixels of both checker colours: the faces are filled.
        int light = 0, dark = 0;
        // Looks at every third pixel in both directions, which is enough to tell a filled face
        // from an outline. Only exact matches count, so blended pixels along the edges add to
        // neither colour.
        for (int y = 0; y < first.height(); y += 3)
            for (int x = 0; x < first.width(); x += 3) {
                const QRgb pixel = first.pixel(x, y);
                light += pixel == qRgb(0xee, 0xee, 0xee);
                dark += pixel == qRgb(0x6f, 0x7f, 0x99);
            }
        // The picture is saved only when this variable names a file; an ordinary test run writes
        // none.
        if (const char* shot = std::getenv("SORBELT_PREVIEW_SCREENSHOT"))
            window->grab().save(QString::fromLocal8Bit(shot));
        QVERIFY2(light > 100 && dark > 100, qPrintable(QStringLiteral("%1 light, %2 dark").arg(light).arg(dark)));

        // Pressing it again shows the new values in the same window.
        TypeValues(dlg, {"0", "0", "0", "0", "1000", "1000", "3", "-2"});
        // Changing only the second point's texture values to 3 and -2 must change the picture. The
        // earlier pointers are used again on purpose: the window and its picture widget have to be
        // the same objects, not replacements.
        QTest::mouseClick(Button(dlg, IDC_PREVIEW), Qt::LeftButton);
        QTRY_VERIFY(picture->grab().toImage() != first);
        QCOMPARE(PreviewWindow(), window);
        QVERIFY(DialogWidget(dlg)->isVisible());
        QTest::keyClick(DialogWidget(dlg), Qt::Key_Escape);
    });
    QCOMPARE(result, IDCANCEL);
    // Looking at the preview twice and leaving with Escape must not have written the file.
    QVERIFY(StampOf(path) == before);
    QCOMPARE(QString::fromStdString(dlg.console.Text()), QString());
}

void MainDlgTest::previewSaysWhyThereIsNoPicture_data()
{
    // Brings its columns along with its rows, so none are added here. The row below is special to
    // the preview: 99999999999 exceeds the int range and is refused by the exchange before any
    // file is read.
    statusSaysWhyDialogStaysOpen_data();
    QTest::newRow("x2 beyond int32") << QStringLiteral("good")
                                     << QStringList{"0", "0", "0", "0", "99999999999", "100", "1", "1"}
                                     << QStringLiteral("Bitte eine ganze Zahl eingeben.");
}

void MainDlgTest::previewSaysWhyThereIsNoPicture()
{
    QFETCH(QString, file);
    QFETCH(QStringList, values);
    QFETCH(QString, status);
    const StatusCase c(file, status);
    const QString& expected = c.expected;
    // Without this the refused integer would open a real message box, and the click on the preview
    // button would not return.
    CapturedMessages messages;  // the exchange's own message box
    TestMainDlg dlg;
    RunModal(dlg, [&] {
        TypeValues(dlg, values);
        QTest::mouseClick(Button(dlg, IDC_PREVIEW), Qt::LeftButton);
        QTRY_VERIFY(PreviewWindow() != nullptr);
        // Finds the first label of the window. The picture widget exists here too but is hidden,
        // which is why it can be asked for its visibility below without a null check.
        auto* text = PreviewWindow()->findChild<QLabel*>();
        QVERIFY(text != nullptr && text->isVisible());
        QCOMPARE(text->text(), expected);
        QVERIFY(!PreviewWindow()->findChild<QSvgWidget*>()->isVisible());
        QTest::keyClick(DialogWidget(dlg), Qt::Key_Escape);
    });
    if (!c.path.empty())
        QVERIFY(StampOf(c.path) == c.before);
    // Nothing on the console: the window says it.
    QCOMPARE(QString::fromStdString(dlg.console.Text()), QString());
}

void MainDlgTest::tabOrderFollowsTemplate()
{
    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    RunModal(dlg, [&] {
        // QApplication::focusWidget gives null as long as no window of the program is active, so
        // the checks wait for the activation.
        QVERIFY(QTest::qWaitForWindowActive(DialogWidget(dlg)));
        QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDOK));
        // The round begins after the OK button, which has the focus at the start, and ends on it
        // again. That proves the order is closed and that no further control takes part in it.
        const int order[] = {IDCANCEL, IDC_PREVIEW, IDC_PATH, IDC_BROWSE, IDC_X1, IDC_Y1, IDC_TEXX1, IDC_TEXY1,
                             IDC_X2, IDC_Y2, IDC_TEXX2, IDC_TEXY2, IDOK};
        for (int id : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(id));
        }
        // One step back from OK has to reach the last field, so the order also holds in reverse.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDC_TEXY2));
        // OK is the default button wherever the focus is in a field.
        QVERIFY(Button(dlg, IDOK)->isDefault());
        QVERIFY(!Button(dlg, IDCANCEL)->isDefault());
    });
}

void MainDlgTest::controlsStandWhereTemplateSays()
{
    // Position and size are in dialog units, not pixels. For the kind "edit" the text is a name
    // looked up in edits, since a field has no caption; for the other kinds it is the caption
    // itself.
    struct Expected {
        const char* kind;
        const char* text;
        int x, y, cx, cy;
    };
    const Expected table[] = {
        {"button", "OK", 17, 134, 50, 14},     {"button", "Abbrechen", 84, 134, 50, 14},
        {"button", "Vorschau", 151, 134, 50, 14},
        {"label", "Kon Datei", 15, 25, 32, 8}, {"edit", "path", 60, 20, 210, 14},
        {"button", "Durchsuchen", 290, 20, 50, 14}, {"label", "X:", 14, 60, 8, 8},
        {"label", "Y:", 88, 60, 8, 8},         {"label", "TexX:", 162, 60, 18, 8},
        {"label", "TexY:", 246, 59, 21, 8},    {"edit", "x1", 35, 57, 40, 14},
        {"edit", "y1", 109, 57, 40, 14},       {"edit", "texX1", 193, 57, 40, 14},
        {"edit", "texY1", 280, 57, 39, 15},    {"label", "X:", 14, 97, 8, 8},
        {"label", "Y:", 88, 97, 8, 8},         {"label", "TexX:", 162, 97, 18, 8},
        {"label", "TexY:", 246, 96, 21, 8},    {"edit", "x2", 36, 94, 40, 14},
        {"edit", "y2", 110, 94, 40, 14},       {"edit", "texX2", 194, 94, 40, 14},
        {"edit", "texY2", 280, 94, 39, 15},    {"group", "Punkt1", 10, 48, 320, 30},
        {"group", "Punkt2", 10, 83, 320, 35},
    };
    const std::pair<const char*, int> edits[] = {
        {"path", IDC_PATH}, {"x1", IDC_X1},       {"y1", IDC_Y1}, {"texX1", IDC_TEXX1}, {"texY1", IDC_TEXY1},
        {"x2", IDC_X2},     {"y2", IDC_Y2},       {"texX2", IDC_TEXX2}, {"texY2", IDC_TEXY2},
    };

    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    RunModal(dlg, [&] {
        const QDialog* window = DialogWidget(dlg);
        QCOMPARE(window->windowTitle(), QStringLiteral("Sorbelt"));
        // Dialog units of the dialog's font: a quarter of the average width
        // of the 52 letters, rounded, across; an eighth of the height down.
        const QFontMetrics metrics(window->font(), window);
        // Worked through with a width of 364 for the 52 letters and a height of 16: baseX is 7 and
        // baseY is 16. The OK button at 17, 134 with size 50 by 14 then stands at pixel 30, 268
        // (17 * 7 / 4 = 29.75, rounded) and measures 88 by 28.
        const int width52 =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        const double baseX = std::floor(width52 / 52.0 + 0.5);
        const double baseY = metrics.height();
        auto across = [&](int units) { return static_cast<int>(std::lround(units * baseX / 4.0)); };
        auto down = [&](int units) { return static_cast<int>(std::lround(units * baseY / 8.0)); };
        QCOMPARE(window->size(), QSize(across(362), down(166)));
        // Rules out that the units were used as pixels directly.
        QVERIFY(window->width() > 362 && window->height() > 166);

        // Captions such as "X:" appear twice in the form, so a row counts as found only if text
        // and rectangle both match. Exactly one control must do so: none means it is misplaced,
        // two would mean a duplicate.
        for (const Expected& row : table) {
            const QRect rect(across(row.x), down(row.y), across(row.cx), down(row.cy));
            const QString text = QString::fromUtf8(row.text);
            int found = 0;
            if (std::strcmp(row.kind, "edit") == 0) {
                for (const auto& [name, id] : edits) {
                    if (text == QLatin1String(name)) {
                        QCOMPARE(dlg.GetDlgItem(id)->geometry(), rect);
                        ++found;
                    }
                }
            } else {
                // A widget of another kind leaves the text empty and so cannot match, because the
                // captions in the table are not empty. Only direct children are searched, whose
                // geometry is relative to the dialog, as the computed rectangles are.
                for (QWidget* widget : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    QString shown;
                    if (auto* button = qobject_cast<QPushButton*>(widget); button && !std::strcmp(row.kind, "button"))
                        shown = button->text();
                    else if (auto* label = qobject_cast<QLabel*>(widget); label && !std::strcmp(row.kind, "label"))
                        shown = label->text();
                    else if (auto* box = qobject_cast<QGroupBox*>(widget); box && !std::strcmp(row.kind, "group"))
                        shown = box->title();
                    if (shown == text && widget->geometry() == rect)
                        ++found;
                }
            }
            QVERIFY2(found == 1, qPrintable(text));
        }
        // The group boxes are frames only: a click inside reaches the field.
        const QWidget* x1 = dlg.GetDlgItem(IDC_X1);
        QCOMPARE(window->childAt(x1->geometry().center()), x1);
        // The status line lies below the buttons, inside the dialog.
        const QWidget* status = Status(dlg);
        QVERIFY(status->geometry().top() >= Button(dlg, IDOK)->geometry().bottom());
        QVERIFY(window->rect().contains(status->geometry()));
    });
}

// The coordinate fields filter what is typed, key by key; the texture and path fields take what
// comes.
void MainDlgTest::coordinateFieldsTakeDigitsOnly()
{
    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    RunModal(dlg, [&] {
        for (int id : {IDC_X1, IDC_Y1, IDC_X2, IDC_Y2}) {
            QLineEdit* edit = Edit(dlg, id);
            edit->clear();
            // The minus falls away because it is not at the start; letter, dot, blank, comma and
            // plus fall away anywhere. What remains are the six digits.
            QTest::keyClicks(edit, QStringLiteral("1a2-3.4 5,6+"));
            QCOMPARE(edit->text(), QStringLiteral("123456"));
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(edit->text(), QStringLiteral("12345"));
            // One minus, at the start only; nothing typed before it.
            edit->clear();
            // The first minus is kept; the second, the one in the middle and the plus are dropped,
            // which leaves -2500.
            QTest::keyClicks(edit, QStringLiteral("--25-0+0"));
            QCOMPARE(edit->text(), QStringLiteral("-2500"));
            QTest::keyClick(edit, Qt::Key_Home);
            // With the cursor before the minus neither key has an effect: a digit there would put
            // the sign inside the number, and a second sign is refused.
            QTest::keyClicks(edit, QStringLiteral("7-"));
            QCOMPARE(edit->text(), QStringLiteral("-2500"));
            // A minus over the selected first digit.
            edit->setText(QStringLiteral("42"));
            // The minus replaces the selected "4", so the filter has to judge the text as it will
            // be after the replacement: "-2" is allowed, although the cursor was not at an empty
            // start.
            edit->setSelection(0, 1);
            QTest::keyClicks(edit, QStringLiteral("-"));
            QCOMPARE(edit->text(), QStringLiteral("-2"));
        }
        for (int id : {IDC_TEXX1, IDC_TEXY1, IDC_TEXX2, IDC_TEXY2, IDC_PATH}) {
            QLineEdit* edit = Edit(dlg, id);
            edit->clear();
            QTest::keyClicks(edit, QStringLiteral("1a2-3.4 5"));
            QCOMPARE(edit->text(), QStringLiteral("1a2-3.4 5"));
        }
        // Pasting is not filtered; the exchange judges the text.
        QGuiApplication::clipboard()->setText(QStringLiteral("-7x"));
        QLineEdit* x1 = Edit(dlg, IDC_X1);
        x1->clear();
        // Goes through the real paste shortcut. setText would pass by the filter as well, but
        // would say nothing about pasting.
        QTest::keyClick(x1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(x1->text(), QStringLiteral("-7x"));
    });
}

void MainDlgTest::decimalCommaWarnsOnLeavingTheField()
{
    TempDir dir;
    const std::string path = dir.File("Größe.kon");
    // Works on a copy in the temporary folder, under a name with umlauts, so the bundled file
    // stays out of reach.
    WriteFileBytes(path, ReadFileBytes(SORBELT_EXAMPLE));  // the bundled example
    const FileStamp before = StampOf(path);
    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    RunModal(dlg, [&] {
        TypeValues(dlg, {"-2500", "0", "0", "0", "2500", "3200", "2", "1.5"});
        QVERIFY(QTest::qWaitForWindowActive(DialogWidget(dlg)));
        // TypeValues does not move the focus, but the warning depends on leaving the field. The
        // field is therefore given the focus first, which needs the active window awaited above.
        Edit(dlg, IDC_TEXX1)->setFocus();
        QTest::keyClick(Edit(dlg, IDC_TEXX1), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Edit(dlg, IDC_TEXX1), QStringLiteral("1,5"));
        QCOMPARE(StatusOf(dlg), QString());
        // Leaving the field, before any OK.
        QTest::keyClick(Edit(dlg, IDC_TEXX1), Qt::Key_Tab);
        // Reading stops at the comma, so "1,5" counts as 1. The remark names the point, the field,
        // the text and the value.
        const QString warning = QStringLiteral("Punkt1 TexX \"1,5\" ergibt 1: Dezimalzeichen ist der Punkt.");
        QCOMPARE(StatusOf(dlg), warning);
        QVERIFY(DialogWidget(dlg)->isVisible());
        // Vorschau says it too, beside the picture.
        QTest::mouseClick(Button(dlg, IDC_PREVIEW), Qt::LeftButton);
        QTRY_VERIFY(PreviewWindow() != nullptr);
        QStringList labels;
        // Collects the visible labels only; the comparison below then also shows that the warning
        // is the sole text beside the picture.
        for (const QLabel* label : PreviewWindow()->findChildren<QLabel*>())
            if (label->isVisible())
                labels << label->text();
        QCOMPARE(labels, QStringList{warning});
        // For the README: the dialog with its warning, the Vorschau beside it.
        if (const char* shot = std::getenv("SORBELT_DIALOG_SCREENSHOT")) {
            // The image covers the frames of both windows. Each is painted at its position
            // relative to the corner of that area, so the picture keeps their arrangement on the
            // screen.
            const QRect both = DialogWidget(dlg)->frameGeometry().united(PreviewWindow()->frameGeometry());
            QImage image(both.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.drawPixmap(DialogWidget(dlg)->geometry().topLeft() - both.topLeft(), DialogWidget(dlg)->grab());
            painter.drawPixmap(PreviewWindow()->geometry().topLeft() - both.topLeft(), PreviewWindow()->grab());
            painter.end();
            image.save(QString::fromLocal8Bit(shot));
        }
        // Corrected, the warning goes.
        DialogWidget(dlg)->activateWindow();
        // The preview may have taken the activation when it opened. The dialog needs it back, or
        // setFocus and Tab would not bring about the change of focus that checks the field again.
        QVERIFY(QTest::qWaitForWindowActive(DialogWidget(dlg)));
        Edit(dlg, IDC_TEXX1)->setFocus();
        QTest::keyClick(Edit(dlg, IDC_TEXX1), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Edit(dlg, IDC_TEXX1), QStringLiteral("1.5"));
        QTest::keyClick(Edit(dlg, IDC_TEXX1), Qt::Key_Tab);
        QCOMPARE(StatusOf(dlg), QString());
        QTest::keyClick(DialogWidget(dlg), Qt::Key_Escape);
    });
    QVERIFY(StampOf(path) == before);
}

void MainDlgTest::failedSaveKeepsDialogOpenAndSaysWhy()
{
    TempDir dir;
    const std::string path = dir.File("日本.kon");
    WriteFileBytes(path, SampleConstruction());
    const Bytes original = ReadFileBytes(path);
    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        TypeValues(dlg, {"0", "0", "0", "0", "1000", "400", "1", "1"});
        {
            // The save's first write fails, as on a full disk.
            const InjectedFileFault fault(FileStep::Write, 1);
            // The braces limit the fault to this click. It has ended before the second OK, which
            // then writes normally.
            QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
        }
        QVERIFY(DialogWidget(dlg)->isVisible());
        QCOMPARE(StatusOf(dlg),
                 QString::fromStdString("Can't write " + path + "! Die Datei ist unverändert."));
        // The same OK again, the disk free: written, and the dialog ends.
        QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
        QTRY_VERIFY(!DialogWidget(dlg)->isVisible());
    });
    QCOMPARE(result, IDOK);
    // The console holds one message only: the failed save's with its prompt. The successful second
    // attempt added nothing, and the remark about the unchanged file appears in the status line
    // alone.
    QCOMPARE(QString::fromStdString(dlg.console.Text()),
             QString::fromStdString("Can't write " + path + "!\nReturn->"));
    QVERIFY(ReadFileBytes(path) != original);
}

namespace {

/// Counts the paint events a widget gets.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Adds 1 for a paint event and 0 for others. Returning false lets the event go on to the
        // widget, so the label is still painted.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

}  // namespace

void MainDlgTest::waitingForReturnKeepsDialogPaintedAndDropsItsInput()
{
    // The dialog's console: the prompt on a file, the reply from a pipe that
    // is written only once the dialog has been seen waiting.
    TempDir dir;
    // The file is never created, so OK fails to open it and the console asks for Return.
    const std::string path = dir.File("fehlt.kon");
    int reply[2];
    QVERIFY(pipe(reply) == 0);
    std::FILE* in = fdopen(reply[0], "r");
    std::FILE* out = std::tmpfile();
    QVERIFY(in != nullptr && out != nullptr);
    // Closing the stream also closes the pipe's reading end, which it took over through fdopen.
    // The writing end is still a plain descriptor and is closed on its own.
    const auto closeThem = qScopeGuard([&] {
        std::fclose(in);
        std::fclose(out);
        close(reply[1]);
    });
    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    DialogConsole console(dlg, dlg.m_path, out, in);
    dlg.SetConsole(console);
    PaintCounter painted;
    bool waited = false;
    RunModal(dlg, [&] {
        Status(dlg)->installEventFilter(&painted);
        // Runs while the click on OK below is still waiting for the reply, which is possible only
        // if the console keeps the event loop turning during its wait.
        QTimer::singleShot(0, DialogWidget(dlg), [&] {
            // While the reply is awaited: the status line says so and is
            // painted; clicks and keys on the dialog are dropped.
            QCOMPARE(StatusOf(dlg), QString::fromUtf8(kWaitingForReturn));
            // The text alone would not prove that the user can see it: only a paint event shows
            // that the label was drawn during the wait.
            QVERIFY(QTest::qWaitFor([&] { return painted.paints > 0; }));
            if (const char* shot = std::getenv("SORBELT_WAITING_SCREENSHOT"))
                QVERIFY(DialogWidget(dlg)->grab().save(QString::fromLocal8Bit(shot)));
            QTest::keyClicks(Edit(dlg, IDC_TEXX1), QStringLiteral("9"));
            QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
            QTest::keyClick(Edit(dlg, IDC_PATH), Qt::Key_Escape);
            DialogWidget(dlg)->close();
            waited = true;
            // The newline is the reply the console waits for. It is written last, so the keys, the
            // click and the closing above all fall within the wait.
            QCOMPARE(write(reply[1], "\n", 1), ssize_t{1});
        });
        QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
        // Shows that the timer ran before the click returned; otherwise the checks about the
        // waiting time would have been passed over in silence.
        QVERIFY(waited);
        QCOMPARE(StatusOf(dlg), QString::fromStdString("Can't open " + path + "!"));
        // Nothing of it was kept to take effect now.
        QCoreApplication::processEvents();
        // Input that had merely been queued would take effect in the events just processed: the
        // dialog would be closed or the field would hold a "9".
        QVERIFY(DialogWidget(dlg)->isVisible());
        QCOMPARE(Edit(dlg, IDC_TEXX1)->text(), QString());
        // The dialog answers again.
        QTest::keyClicks(Edit(dlg, IDC_TEXX1), QStringLiteral("9"));
        QCOMPARE(Edit(dlg, IDC_TEXX1)->text(), QStringLiteral("9"));
        QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
        QVERIFY(!DialogWidget(dlg)->isVisible());
    });
    std::rewind(out);
    char shown[256] = {};
    // fread returns the number of bytes read, at most 255 here, and that number is the index of
    // the terminating zero.
    shown[std::fread(shown, 1, sizeof shown - 1, out)] = '\0';
    QCOMPARE(QString::fromUtf8(shown), QString::fromStdString("Can't open " + path + "!\nReturn->"));
}

void MainDlgTest::consoleShowsANamesControlCharactersQuoted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // Quoting in the manner of the shell: the open quote is closed, the control character written
    // as $'\033', and the quote opened again. The expected text leaves out the quote that starts
    // it all, because that stands before the folder; the test puts it there.
    QTest::newRow("escape") << QString::fromUtf8("f\033]0;x\a.kon") << QString::fromUtf8("f'$'\\033'']0;x'$'\\a''.kon'");
    QTest::newRow("carriage return") << QString::fromUtf8("Größe.kon\r") << QString::fromUtf8("Größe.kon'$'\\r'");
    QTest::newRow("plain") << QString::fromUtf8("Größe.kon") << QString::fromUtf8("Größe.kon");
}

// Started from a terminal, the dialog's diagnostics reach it with the file's
// name quoted where it holds control characters, as sorbelt-cli shows it, so
// that a name can neither steer the terminal nor hide a carriage return.
void MainDlgTest::consoleShowsANamesControlCharactersQuoted()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    TempDir dir;
    const std::string path = dir.File(name.toStdString());
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    QVERIFY(in != nullptr && out != nullptr);
    const auto closeThem = qScopeGuard([&] {
        std::fclose(in);
        std::fclose(out);
    });
    // The reply is in the file before the dialog starts, so the prompt is answered at once and the
    // click on OK returns.
    std::fputs("\n", in);
    std::rewind(in);
    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    DialogConsole console(dlg, dlg.m_path, out, in);
    dlg.SetConsole(console);
    RunModal(dlg, [&] {
        QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
        QTest::mouseClick(Button(dlg, IDCANCEL), Qt::LeftButton);
    });
    std::rewind(out);
    char text[512] = {};
    text[std::fread(text, 1, sizeof text - 1, out)] = '\0';
    // The path without the name, including the separator at its end.
    const std::string folder = path.substr(0, path.size() - name.toStdString().size());
    // A name that needs no quoting is shown bare. Otherwise the quote opens before the whole path,
    // so the folder lies inside it and the row's text continues from there.
    const std::string expected = shown == name ? folder + shown.toStdString()
                                               : "'" + folder + shown.toStdString();
    QCOMPARE(QString::fromUtf8(text), QString::fromStdString("Can't open " + expected + "!\nReturn->"));
}

// A read the system refuses is named with the system's words, in the status
// line and in the Vorschau, not as the file's fault; the loader's message,
// that of a short read, stays on the console.
void MainDlgTest::readErrorIsNamedInStatusAndPreview()
{
    TempDir dir;
    const std::string path = dir.File("Größe.kon");
    WriteFileBytes(path, SampleConstruction());
    const FileStamp before = StampOf(path);
    // The words come from the same error category for EIO, so the test does not depend on how the
    // system phrases them.
    const QString expected = QString::fromStdString("Die Datei konnte nicht gelesen werden: " +
                                                    std::generic_category().message(EIO) + ".");
    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        TypeValues(dlg, {"0", "0", "0", "0", "1000", "400", "1", "1"});
        {
            const InjectedFileFault fault(FileStep::Read, 1);
            QTest::mouseClick(Button(dlg, IDOK), Qt::LeftButton);
        }
        QVERIFY(DialogWidget(dlg)->isVisible());
        QCOMPARE(StatusOf(dlg), expected);
        {
            // A fault of its own for the preview, since the first one ended with its block. The
            // preview reads the file anew and has to report the failure itself.
            const InjectedFileFault fault(FileStep::Read, 1);
            QTest::mouseClick(Button(dlg, IDC_PREVIEW), Qt::LeftButton);
        }
        QTRY_VERIFY(PreviewWindow() != nullptr);
        auto* text = PreviewWindow()->findChild<QLabel*>();
        QVERIFY(text != nullptr && text->isVisible());
        QCOMPARE(text->text(), expected);
        QTest::keyClick(DialogWidget(dlg), Qt::Key_Escape);
    });
    QCOMPARE(result, IDCANCEL);
    // One message although two reads failed: OK reports to the console, the preview only in its
    // window.
    QCOMPARE(QString::fromStdString(dlg.console.Text()),
             QString::fromStdString("Formatfehler 1 in " + path + "!\nReturn->"));
    QVERIFY(StampOf(path) == before);
}

void MainDlgTest::previewOpensBesideTheDialogAndOkStillReachesOk()
{
    TempDir dir;
    const std::string path = dir.File("part.kon");
    const Bytes input = SampleConstruction();
    WriteFileBytes(path, input);
    const Bytes expected = ExpectedAfterJob(
        input, {.x1 = 0, .y1 = 0, .texX1 = "0", .texY1 = "0", .x2 = 1000, .y2 = 400, .texX2 = "1", .texY2 = "1"});
    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        TypeValues(dlg, {"0", "0", "0", "0", "1000", "400", "1", "1"});
        QTest::mouseClick(Button(dlg, IDC_PREVIEW), Qt::LeftButton);
        QTRY_VERIFY(PreviewWindow() != nullptr);
        QWidget* window = PreviewWindow();
        // Owned by the dialog, and beside it.
        QVERIFY(window->windowHandle() != nullptr);
        // The transient parent tells the window system that the preview belongs to the dialog.
        QCOMPARE(window->windowHandle()->transientParent(), DialogWidget(dlg)->windowHandle());
        QVERIFY2(!window->frameGeometry().intersects(DialogWidget(dlg)->frameGeometry()),
                 qPrintable(QStringLiteral("preview at %1,%2 %3x%4")
                                .arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height())));
        // The click meant for OK lands on OK: at its place on the screen.
        QPushButton* ok = Button(dlg, IDOK);
        const QPoint onScreen = ok->mapToGlobal(ok->rect().center());
        // QTest::mouseClick reaches the button even when another window covers it. Asking which
        // widget lies at that point of the screen shows what a real click would hit.
        QCOMPARE(QApplication::widgetAt(onScreen), ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!DialogWidget(dlg)->isVisible());
    });
    QCOMPARE(result, IDOK);
    QVERIFY(ReadFileBytes(path) == expected);
}

// The column x2 counts only in the valid rows; the others carry 0 as filler. The limits are tested
// on both sides: 2147483647 is read and 2147483648 is refused, and likewise for -2147483648 and
// -2147483649. The smallest int is written as a subtraction because 2147483648 is no int literal.
void MainDlgTest::invalidIntegerFailsExchange_data()
{
    QTest::addColumn<QString>("x2Text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("x2");
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("letters after digits") << QStringLiteral("12a") << false << 0;
    QTest::newRow("decimal") << QStringLiteral("1.5") << false << 0;
    QTest::newRow("sign only") << QStringLiteral("-") << false << 0;
    QTest::newRow("inner blank") << QStringLiteral("1 2") << false << 0;
    QTest::newRow("above int range") << QStringLiteral("2147483648") << false << 0;
    QTest::newRow("below int range") << QStringLiteral("-2147483649") << false << 0;
    QTest::newRow("many digits") << QStringLiteral("99999999999999999999") << false << 0;
    QTest::newRow("int max") << QStringLiteral("2147483647") << true << 2147483647;
    QTest::newRow("int min") << QStringLiteral("-2147483648") << true << (-2147483647 - 1);
    QTest::newRow("blanks around") << QStringLiteral(" \t42 ") << true << 42;
    QTest::newRow("plus sign") << QStringLiteral("+7") << true << 7;
    QTest::newRow("leading zeros") << QStringLiteral("-007") << true << -7;
}

void MainDlgTest::invalidIntegerFailsExchange()
{
    QFETCH(QString, x2Text);
    QFETCH(bool, valid);
    QFETCH(int, x2);
    CapturedMessages messages;
    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    RunModal(dlg, [&] {
        QVERIFY(QTest::qWaitForWindowActive(DialogWidget(dlg)));
        // Values that appear in none of the fields, so it can be seen afterwards which members the
        // exchange has written and which it left alone.
        dlg.m_x2 = 99;
        dlg.m_y1 = 98;
        dlg.m_texY2 = "old";
        Edit(dlg, IDC_PATH)->setText(QStringLiteral("p.kon"));
        Edit(dlg, IDC_X1)->setText(QStringLiteral("5"));
        // setText passes by the key filter, which is how texts such as "12a" or "1.5" get in here,
        // as they could by pasting.
        Edit(dlg, IDC_X2)->setText(x2Text);
        Edit(dlg, IDC_Y1)->setText(QStringLiteral("6"));
        Edit(dlg, IDC_TEXY2)->setText(QStringLiteral("new"));
        // The focus starts on a different field, so finding it on X2 later proves that the refusal
        // moved it.
        Edit(dlg, IDC_TEXY1)->setFocus();

        const int ok = dlg.UpdateData(TRUE);
        // Fields before the one in question are taken in either way.
        QCOMPARE(ToQString(dlg.m_path), QStringLiteral("p.kon"));
        QCOMPARE(dlg.m_x1, 5);
        if (valid) {
            QCOMPARE(ok, TRUE);
            QVERIFY(messages.texts.isEmpty());
            QCOMPARE(dlg.m_x2, x2);
            // Y1 is read after X2 although it stands before it in the form. That is why it keeps
            // its old 98 in the refused case below, together with TexY2.
            QCOMPARE(dlg.m_y1, 6);
            QCOMPARE(ToQString(dlg.m_texY2), QStringLiteral("new"));
        } else {
            QCOMPARE(ok, FALSE);
            QCOMPARE(messages.texts, QStringList{QStringLiteral("Bitte eine ganze Zahl eingeben.")});
            QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(IDC_X2));
            QCOMPARE(Edit(dlg, IDC_X2)->selectedText(), x2Text);
            QCOMPARE(dlg.m_x2, 99);
            QCOMPARE(dlg.m_y1, 98);
            QCOMPARE(ToQString(dlg.m_texY2), QStringLiteral("old"));
        }
    });
}

/// Answers the next message box with Enter; `text` is what it said and
/// `closed` whether the key closed it.
void AnswerNextMessageBox(QWidget* context, QString& text, bool& closed)
{
    // Must be called before the key or click that opens the box, as that call returns only once
    // the box is closed. The timer then runs in the box's event loop. text and closed are held by
    // reference and have to live until then.
    QTimer::singleShot(0, context, [&text, &closed] {
        QMessageBox* box = nullptr;
        const bool shown = QTest::qWaitFor([&box] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box != nullptr && box->isVisible();
        });
        // No box came: text stays as it was and closed stays false, so the caller's checks fail
        // instead of hanging.
        if (!shown)
            return;
        text = box->text();
        QTest::keyClick(box, Qt::Key_Return);
        closed = !box->isVisible();
        // If Enter did not close the box it is rejected, so that the waiting call can return;
        // closed has already recorded the failure.
        if (!closed)
            box->reject();
    });
}

// A value too large for int passes the key filter, as its characters are all digits, and a lone
// "-" does too; both are refused only by the exchange. The status column holds what the line must
// show afterwards, which is empty unless an earlier preview left a warning.
void MainDlgTest::refusedFieldEndsOkAndVorschauThere_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("vorschauFirst");  // a Vorschau of the values before the change
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pressed");  // IDOK: Enter in the field; IDC_PREVIEW: Vorschau clicked
    QTest::addColumn<QString>("status");
    const QStringList good{"0", "0", "0", "0", "1000", "400", "1", "1"};
    QTest::newRow("X1 after Vorschau, OK") << good << true << IDC_X1 << QStringLiteral("99999999999") << IDOK
                                           << QString();
    // Without the exchange's later fields the points would be equal.
    QTest::newRow("X1, OK") << good << false << IDC_X1 << QStringLiteral("99999999999") << IDOK << QString();
    // The other integers have been taken in by then, so the points are nearly complete, and still
    // the job must not start.
    QTest::newRow("Y2, the last integer read, OK") << good << false << IDC_Y2 << QStringLiteral("-") << IDOK
                                                   << QString();
    QTest::newRow("X1 after Vorschau, Vorschau") << good << true << IDC_X1 << QStringLiteral("99999999999")
                                                 << IDC_PREVIEW << QString();
    // The warning the Vorschau put in the status line stands.
    QTest::newRow("X1 after Vorschau with a texture warning, OK")
        << QStringList{"0", "0", "1,5", "0", "1000", "400", "1", "1"} << true << IDC_X1
        << QStringLiteral("99999999999") << IDOK
        << QStringLiteral("Punkt1 TexX \"1,5\" ergibt 1: Dezimalzeichen ist der Punkt.");
}

// Uses the real message box, not CapturedMessages, because what happens to the focus and to the
// windows once a box closes is part of what is tested.
void MainDlgTest::refusedFieldEndsOkAndVorschauThere()
{
    QFETCH(QStringList, values);
    QFETCH(bool, vorschauFirst);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, pressed);
    QFETCH(QString, status);
    TempDir dir;
    const std::string path = dir.File("part.kon");
    WriteFileBytes(path, SampleConstruction());
    const FileStamp before = StampOf(path);
    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        QVERIFY(QTest::qWaitForWindowActive(DialogWidget(dlg)));
        TypeValues(dlg, values);
        if (vorschauFirst) {
            QTest::mouseClick(Button(dlg, IDC_PREVIEW), Qt::LeftButton);
            QTRY_VERIFY(PreviewWindow() != nullptr);
            QVERIFY(PreviewWindow()->findChild<QSvgWidget*>()->isVisible());
            // Back to the dialog, as a click into it would bring it.
            DialogWidget(dlg)->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(DialogWidget(dlg)));
        }
        QLineEdit* edit = Edit(dlg, field);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        // Makes sure the filter let the text through; otherwise the row would test a different
        // input.
        QCOMPARE(edit->text(), text);

        QString said;
        bool closedByKey = false;
        AnswerNextMessageBox(DialogWidget(dlg), said, closedByKey);
        if (pressed == IDOK)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::mouseClick(Button(dlg, pressed), Qt::LeftButton);
        // Filled by now: the key or click above came back only after the box had been answered.
        QCOMPARE(said, QStringLiteral("Bitte eine ganze Zahl eingeben."));
        QVERIFY(closedByKey);

        // Nothing after the box: the dialog open, the field's text selected,
        // the focus back on it and no other window given it (the offscreen
        // platform gives no window its activation back when a box closes),
        // no word about the points.
        QCOMPARE(edit->selectedText(), text);
        QCoreApplication::processEvents();  // the activations the platform queued
        QVERIFY(DialogWidget(dlg)->isVisible());
        QCOMPARE(DialogWidget(dlg)->focusWidget(), static_cast<QWidget*>(edit));
        QVERIFY(QApplication::activeWindow() == nullptr || QApplication::activeWindow() == DialogWidget(dlg));
        QCOMPARE(StatusOf(dlg), status);
        if (vorschauFirst) {
            // OK leaves the picture; Vorschau says why there is none.
            auto* picture = PreviewWindow()->findChild<QSvgWidget*>();
            // OK stops at the refused field and leaves the old picture standing. The preview
            // button replaces it with the reason, the same sentence the box showed.
            QCOMPARE(picture->isVisible(), pressed == IDOK);
            if (pressed == IDC_PREVIEW)
                QCOMPARE(PreviewWindow()->findChild<QLabel*>()->text(), said);
        }
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    QCOMPARE(result, IDCANCEL);
    QVERIFY(StampOf(path) == before);
    // A refused integer is a matter of the dialog only; the console gets neither message nor
    // prompt.
    QCOMPARE(QString::fromStdString(dlg.console.Text()), QString());
}

void MainDlgTest::germanLocaleReadsDecimalPoint()
{
    // The locale must come from the environment, so this test runs only when LC_ALL begins with
    // de_DE and is skipped otherwise.
    const char* lcAll = std::getenv("LC_ALL");
    if (lcAll == nullptr || std::strncmp(lcAll, "de_DE", 5) != 0)
        QSKIP("runs with LC_ALL=de_DE.UTF-8 (its own CTest entry)");
    // The empty name adopts the environment's locale. The next line makes sure the comma is really
    // in force, as without it the test would prove nothing.
    QVERIFY2(std::setlocale(LC_ALL, "") != nullptr, "locale de_DE.UTF-8 is not installed");
    QCOMPARE(std::localeconv()->decimal_point, ",");

    KonFile file;
    // One point has known coordinates, (0, 100), so that its texture values can be worked out by
    // hand at the end.
    CObPunkt corner = SamplePoint(1);
    corner.x = 0;
    corner.y = 100;
    file.points = {corner, SamplePoint(2), SamplePoint(3)};
    const Bytes input = file.Build();
    TempDir dir;
    const std::string path = dir.File("de.kon");
    WriteFileBytes(path, input);
    const Bytes expected = ExpectedAfterJob(input, {.x1 = 0,
                                                    .y1 = 0,
                                                    .texX1 = "0.5",
                                                    .texY1 = "0.25",
                                                    .x2 = 100,
                                                    .y2 = 100,
                                                    .texX2 = "1.5",
                                                    .texY2 = "0.75"});

    ScopedCommandLine commandLine({"sorbelt", path});
    TestMainDlg dlg;
    const int result = RunModal(dlg, [&] {
        TypeValues(dlg, {"0", "0", "0.5", "0.25", "100", "100", "1.5", "0.75"});
        QTest::keyClick(Edit(dlg, IDC_TEXY2), Qt::Key_Return);
        QTRY_VERIFY(!DialogWidget(dlg)->isVisible());
    });
    QCOMPARE(result, IDOK);
    QVERIFY(ReadFileBytes(path) == expected);
    CConstruction saved;
    CapturedDiagnostics quiet;
    // The expected bytes were computed under the same locale and would share a misreading, so the
    // file is loaded back and checked against fixed numbers.
    saved.LoadConstruction(path.c_str(), quiet);
    QVERIFY(saved.loaded);
    // At x = 0 the point takes TexX1, 0.5; at y = 100 it takes TexY2, 0.75. Reading that stopped
    // at the point would have given 0 for both.
    QCOMPARE(saved.points[0].texX, 0.5f);
    QCOMPARE(saved.points[0].texY, 0.75f);
}

void MainDlgTest::windowIconHasBothSizes()
{
    ScopedCommandLine commandLine({"sorbelt"});
    TestMainDlg dlg;
    RunModal(dlg, [&] {
        const QIcon icon = DialogWidget(dlg)->windowIcon();
        const QList<QSize> sizes = icon.availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(32, 32)));
        QCOMPARE(icon.pixmap(32, 32).size(), QSize(32, 32));
        // A 16 pixel picture with some colour in it shows that the small size has real content.
        QVERIFY(!icon.pixmap(16, 16).toImage().allGray());
        QCOMPARE(dlg.OnQueryDragIcon(), dlg.m_hIcon);
        // Equal cache keys mean that the window uses the very icon held in the member, not another
        // one that looks like it.
        QCOMPARE(icon.cacheKey(), dlg.m_hIcon->cacheKey());
    });
}

// The positions fit (room - icon + 1) / 2 in whole numbers: (100 - 32 + 1) / 2 = 34 and (101 - 32
// + 1) / 2 = 35. Below the icon's size the sum turns negative: (10 - 32 + 1) / 2 = -21 / 2 = -10,
// where rounding down would give -11.
void MainDlgTest::iconCentredByFormula_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QPoint>("at");  // x, y
    QTest::newRow("even room") << 100 << 60 << QPoint(34, 14);
    QTest::newRow("odd room rounds up") << 101 << 61 << QPoint(35, 15);
    QTest::newRow("just the icon") << 32 << 32 << QPoint(0, 0);
    QTest::newRow("one pixel more") << 33 << 33 << QPoint(1, 1);
    // Smaller than the icon: the divisions truncate toward zero.
    QTest::newRow("smaller") << 10 << 5 << QPoint(-10, -13);
    QTest::newRow("no room") << 0 << 0 << QPoint(-15, -15);
}

void MainDlgTest::iconCentredByFormula()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QPoint, at);
    const CPoint position = CenteredIconPosition(width, height, 32, 32);
    QCOMPARE(QPoint(position.x, position.y), at);
}

void MainDlgTest::initInstanceRunsDialogAndReturnsFalse()
{
    TempDir dir;
    const std::string path = dir.File("part.kon");
    ScopedCommandLine commandLine({"sorbelt", path});
    // Records the commands that reach the message map.
    struct CommandsSeen : CMainApp {
        std::vector<UINT> ids;
        BOOL OnCmdMsg(UINT id) override
        {
            // Notes the command and then passes it on, so the application's own handling still
            // takes place.
            ids.push_back(id);
            return CMainApp::OnCmdMsg(id);
        }
    } app;
    QCOMPARE(AfxGetApp(), &app);
    bool seen = false;
    // InitInstance blocks in the modal dialog, so the checks on the open dialog are queued before
    // it is called.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Closes the dialog if a check fails on the way; InitInstance could not return otherwise.
        const auto close = qScopeGuard([modal] {
            if (modal != nullptr && modal->isVisible())
                modal->close();
        });
        // The modal window is the main window's, a main dialog.
        auto* dlg = dynamic_cast<CMainDlg*>(app.m_pMainWnd);
        QVERIFY(dlg != nullptr);
        QCOMPARE(modal, DialogWidget(*dlg));
        seen = true;
        QCOMPARE(Edit(*dlg, IDC_PATH)->text(), QString::fromStdString(path));
        // F1 is the Help command: the map takes it, the dialog stays.
        QTest::keyClick(modal, Qt::Key_F1);
        // Exactly one command arrived, and it was the help command.
        QCOMPARE(app.ids, std::vector<UINT>{ID_HELP});
        QVERIFY(modal->isVisible());
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // FALSE tells the framework that no message loop is to follow: the program is finished when
    // its dialog is.
    QCOMPARE(app.InitInstance(), FALSE);
    // Shows that the queued checks got as far as finding the dialog; had they not run, the return
    // value alone would look like success.
    QVERIFY(seen);
    QCOMPARE(app.OnCmdMsg(ID_HELP), TRUE);
    // An id without an entry in the message map is reported as not handled.
    QCOMPARE(app.OnCmdMsg(ID_HELP + 1), FALSE);
    // The dialog is gone by now, so the application must not keep a pointer to it.
    QCOMPARE(app.m_pMainWnd, static_cast<CWnd*>(nullptr));
}

// Supplies main with the native dialogs turned off, which the tests of the file dialog depend on.
// The include after it brings in the generated meta-object code; it is needed here because the
// Q_OBJECT class is defined in a source file and not in a header.
SORBELT_QTEST_MAIN(MainDlgTest)
#include "MainDlgTest.moc"
