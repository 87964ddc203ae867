// What tripped a new user of the window, each mended: where a jalr is, the
// list behind the merged name's question, main left unselected, the
// re-laying's notes, a new load's messages, the help opener, the choosers,
// the toolchain's command, the findings' room, Ctrl+Q during a job and the
// listing's place after Make.

#include "WindowHarness.h"

#include "app/SessionTexts.h"
#include "app/WindowText.h"
#include "core/Conversion.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace travonix::test {
namespace {

class WindowFirstUse : public WindowTest {
  protected:
    // A fixture's ELF file and listing, the listing printed by the
    // disassembler script, every function selected.
    void storeFixture(const std::string& name) {
        std::filesystem::create_directory(dir.file("out"));
        const std::string elf = dir.file("prog.elf");
        std::filesystem::copy_file(fixturePath(name + ".elf"), elf,
                                   std::filesystem::copy_options::overwrite_existing);
        store.writeText(keys::kElfFileName, elf);
        store.writeText(keys::kDisFileName, dir.file("prog.dis"));
        store.writeText(keys::kOutputFolder, dir.file("out"));
        store.writeBool(keys::kSelectAll, true);
        useDisassembler("cat '" + fixturePath(name + ".dis") + "'");
    }
    void refresh() {
        control<QAbstractButton>("refresh")->click();
        waitForDisassembly();
    }
    std::vector<std::string> messages() {
        std::vector<std::string> lines;
        const QAbstractItemModel* model = control<QListView>("messageList")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            lines.push_back(bytesOf(model->index(row, 0).data().toString()));
        return lines;
    }
    void showWindow() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&part](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// The question keeps the original's words; the Messages panel says where
// the jalr is, just before it.
TEST_F(WindowFirstUse, TheMessagesNameTheFunctionAndAddressOfEachJalrAskedAbout) {
    storeFixture("reloc/tables");
    open();
    refresh();
    dialogs.answers = {true, true, true, true};
    dialogs.actionAnswers.clear();
    control<QAbstractButton>("make")->click();
    ASSERT_FALSE(dialogs.questions.empty());
    EXPECT_EQ(dialogs.questions[0].text, kJalrQuestion);
    EXPECT_TRUE(dialogs.questions[0].yesIsDefault);
    const std::vector<std::string> lines = messages();
    const auto place =
        std::find(lines.begin(), lines.end(), "JALR instruction found in apply_step at 9d0000b4");
    ASSERT_NE(place, lines.end());
    ASSERT_NE(place + 1, lines.end());
    EXPECT_EQ(*(place + 1), "Warning : JALR instruction found - have you set '-fPIC "
                            "-mno-abicalls' in gcc options ?");
}

// With Auto Generate on, the first Merge click re-reads the listing (main
// comes into the list) and then asks for the name: the list is whole behind
// the question. main, listed but not selected, leaves the entry word at 0,
// and a note among the findings says so, at main.
TEST_F(WindowFirstUse, TheFirstMergeShowsTheWholeListAndNotesMainLeftUnselected) {
    openWithDemoLoaded();
    control<QAbstractButton>("selectAllFunctions")->click(); // none selected now
    auto* functions = control<QListView>("functions");
    functions->selectionModel()->select(functions->model()->index(0, 0),
                                        QItemSelectionModel::Select);
    control<QAbstractButton>("autoGenerate")->click();
    ASSERT_TRUE(window->orchestrator().options().autoGenerate);

    std::vector<std::string> shownWhileAsked;
    std::vector<std::string> listed;
    dialogs.whileAskingText = [&] {
        shownWhileAsked = shownLines("functions");
        for (const FunctionEntry& f : window->orchestrator().session().functions)
            listed.push_back(f.name);
    };
    dialogs.textAnswers.push_back(QStringLiteral("Blk"));
    control<QAbstractButton>("merge")->click();
    EXPECT_TRUE(contains(listed, "main"));
    EXPECT_EQ(shownWhileAsked, listed);

    const Session& session = window->orchestrator().session();
    const auto note =
        std::find_if(session.findings.begin(), session.findings.end(),
                     [](const ShownFinding& f) { return f.noteKind == kEntryWordNote; });
    ASSERT_NE(note, session.findings.end());
    EXPECT_EQ(note->finding.function, "main");
    EXPECT_NE(note->finding.sentence().find("entry word of the merged CFunction Blk is 0"),
              std::string::npos)
        << note->finding.sentence();
    ASSERT_GE(note->function, 0);
    EXPECT_EQ(session.functions[static_cast<std::size_t>(note->function)].name, "main");
    EXPECT_TRUE(contains(shownLines("findings"), "main  "));
    EXPECT_TRUE(contains(messages(), "entry-word"));
}

// Ticking it with Auto Generate on makes the files again; its notes stand
// in the findings and the messages in the window's words.
TEST_F(WindowFirstUse, PositionIndependentRemakesTheFilesAndNotesInTheWindowsWords) {
    storeFixture("reloc/globals");
    store.writeBool(keys::kMerge, true);
    store.writeBool(keys::kIndividualFiles, false);
    store.writeText(keys::kMergedName, "Blk");
    store.writeBool(keys::kIncludeMain, true);
    store.writeBool(keys::kAutoGenerate, true);
    open();
    refresh();
    const std::string made = dir.file("out/Blk.bas");
    ASSERT_TRUE(std::filesystem::exists(made));
    std::filesystem::remove(made);

    control<QAbstractButton>("positionIndependent")->click();
    EXPECT_TRUE(std::filesystem::exists(made));
    const std::vector<std::string> findings = shownLines("findings");
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].find("re-laying  Position independent: 32 words before, 32 after"),
              findings[0].find("re-laying"))
        << findings[0];
    EXPECT_NE(findings[0].find("re-laying"), std::string::npos) << findings[0];
    EXPECT_GT(findings.size(), 1U); // the check's findings follow
    for (const std::string& line : messages())
        EXPECT_EQ(line.find("--position-independent"), std::string::npos) << line;

    std::filesystem::remove(made);
    control<QAbstractButton>("positionIndependent")->click();
    EXPECT_TRUE(std::filesystem::exists(made));
    EXPECT_FALSE(contains(shownLines("findings"), "re-laying"));
}

// A new load lets the last action's messages go at once, while it runs, and
// then shows only its own.
TEST_F(WindowFirstUse, ANewLoadDropsTheLastActionsStatusAndMessages) {
    openWithDemoLoaded();
    control<QAbstractButton>("make")->click();
    ASSERT_TRUE(contains(messages(), "written to"));
    auto* summary = control<QLabel>("statusSummary");
    ASSERT_TRUE(summary->text().contains(QStringLiteral("written to")));

    const std::string slow = dir.file("slow.sh");
    {
        std::ofstream out(slow, std::ios::binary);
        out << "#!/bin/sh\nsleep 1\ncat '" << examplePath("demo.dis") << "'\n";
    }
    std::filesystem::permissions(slow, std::filesystem::perms::owner_all);
    auto* command = control<QComboBox>("disassemblerCommand");
    command->setEditText(shown(slow));
    QTest::keyClick(command->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(window->jobRunning());
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(summary->text().isEmpty());
    waitForDisassembly();
    EXPECT_FALSE(contains(messages(), "written to"));
    EXPECT_TRUE(contains(messages(), "functions found"));
    EXPECT_TRUE(summary->text().endsWith(QStringLiteral("functions found")));
}

// With the guide in place and no xdg-open on the search path, the box names
// the program and its package.
TEST_F(WindowFirstUse, HelpNamesTheMissingOpenerAndItsPackage) {
    std::filesystem::create_directories(dir.file("bin"));
    std::ofstream(dir.file("bin/help.pdf")) << "%PDF-1.4\n";
    std::filesystem::create_directories(dir.file("empty"));
    programFolder = dir.file("bin");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(dir.file("empty")));
    open();
    dialogs.messages.clear();
    dialogs.actionAnswers.push_back(false);
    window->findChild<QAction*>(QStringLiteral("helpAction"))->trigger();
    qputenv("PATH", path);
    ASSERT_EQ(dialogs.messages.size(), 1U);
    const std::string& text = dialogs.messages[0].text;
    EXPECT_NE(text.find("xdg-open"), std::string::npos) << text;
    EXPECT_NE(text.find("xdg-utils"), std::string::npos) << text;
    EXPECT_EQ(text.find("Install a PDF viewer"), std::string::npos) << text;
}

// The ELF chooser is given the current ELF file, and the platform's dialog
// opens in its folder.
TEST_F(WindowFirstUse, TheElfChooserStartsAtTheCurrentElfFile) {
    storeDemoPaths();
    open();
    dialogs.elfChoices.push_back(QString());
    control<QAbstractButton>("pickElf")->click();
    ASSERT_EQ(dialogs.elfStarts.size(), 1U);
    EXPECT_EQ(dialogs.elfStarts[0], shown(dir.file("demo.elf")));

    std::filesystem::create_directories(dir.file("elsewhere"));
    QDir::setCurrent(QString::fromStdString(dir.file("elsewhere")));
    QtWindowDialogs platform;
    QString opened;
    QTimer inspector;
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        inspector.stop();
        opened = dialog->directory().absolutePath();
        dialog->reject();
    });
    inspector.start(20);
    EXPECT_TRUE(platform.chooseElfFile(nullptr, shown(dir.file("demo.elf"))).isEmpty());
    EXPECT_EQ(opened, QDir(QString::fromStdString(dir.path())).absolutePath());
}

// MPLab, then Other: the user's own command is back, not the vendor's; the
// command field takes the whole row of the toolchain box.
TEST_F(WindowFirstUse, OtherGetsBackTheUsersCommandAndItsFieldTakesTheRow) {
    storeDemoPaths();
    open();
    showWindow();
    const std::string own = window->orchestrator().options().disassemblerCommand;
    control<QAbstractButton>("mplab")->click();
    waitForDisassembly();
    EXPECT_EQ(window->orchestrator().options().disassemblerCommand, "pic32-objdump.exe -D -z ");
    control<QAbstractButton>("otherDisassembler")->click();
    waitForDisassembly();
    EXPECT_EQ(window->orchestrator().options().disassemblerCommand, own);
    EXPECT_EQ(control<QComboBox>("disassemblerCommand")->currentText(), shown(own).trimmed());

    const QRect field = control<QWidget>("disassemblerCommand")->geometry();
    EXPECT_LE(field.left(), control<QWidget>("mplab")->geometry().left());
    EXPECT_GE(field.right(), control<QWidget>("browseDisassembler")->geometry().right());
}

// A run with findings gives their table room for them, taken from the lists.
TEST_F(WindowFirstUse, FindingsGetRoomWhenThereAreSome) {
    storeFixture("calls");
    open();
    showWindow();
    auto* table = control<QTableView>("findings");
    const int before = table->height();
    refresh();
    control<QAbstractButton>("make")->click();
    QCoreApplication::processEvents();
    const int rows = table->model()->rowCount();
    ASSERT_GE(rows, 6);
    const int rowHeight = table->verticalHeader()->defaultSectionSize();
    EXPECT_GT(table->height(), before);
    EXPECT_GE(table->viewport()->height(), 6 * rowHeight);
}

// Ctrl+Q ends the program while a disassembly runs, wherever the focus is.
TEST_F(WindowFirstUse, CtrlQClosesTheWindowWhileAJobRuns) {
    storeDemoPaths();
    useDisassembler("sleep 30");
    open();
    showWindow();
    control<QWidget>("refresh")->setFocus();
    QTest::keyClick(control<QWidget>("refresh"), Qt::Key_F5);
    ASSERT_TRUE(window->jobRunning());
    QWidget* focus = QApplication::focusWidget();
    QTest::keySequence(focus != nullptr ? focus : window.get(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 5000));
    EXPECT_FALSE(window->jobRunning());
}

// Make leaves the listing where the user was.
TEST_F(WindowFirstUse, MakeLeavesTheListingWhereItWas) {
    openWithDemoLoaded();
    showWindow();
    window->resize(1000, 600);
    QTest::qWait(50);
    auto* listing = control<QListView>("listing");
    const QModelIndex line = listing->model()->index(60, 0);
    listing->setCurrentIndex(line);
    listing->scrollTo(line, QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    const int firstInView = listing->indexAt(QPoint(2, 2)).row();
    ASSERT_GT(firstInView, 0);
    control<QAbstractButton>("make")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(listing->indexAt(QPoint(2, 2)).row(), firstInView);
    EXPECT_EQ(listing->currentIndex().row(), 60);
}

// Without Auto Load, start-up shows the listing an earlier run left, and
// says so.
TEST_F(WindowFirstUse, ALoadFromAnEarlierRunIsSaidToBeOld) {
    storeDemoPaths();
    std::filesystem::copy_file(examplePath("demo.dis"), dir.file("demo.dis"));
    store.writeBool(keys::kIncludeMain, true); // start-up reads the listing
    open();
    ASSERT_FALSE(window->orchestrator().session().functions.empty());
    EXPECT_EQ(disassemblerRuns(), 0);
    EXPECT_TRUE(contains(messages(), "The listing shown is demo.dis of "));
    EXPECT_TRUE(
        contains(messages(), "as an earlier run left it; Refresh disassembles demo.elf anew"));
}

} // namespace
} // namespace travonix::test
