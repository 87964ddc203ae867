#include "WindowHarness.h"

#include "app/WindowText.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#ifdef _WIN32
#include "windows/DisassemblerBatch.h"
#endif

#include <filesystem>
#include <fstream>
#include <utility>

namespace travonix::test {

namespace {

// A null parent counts as not visible, and only the parent's top-level window is checked, not the
// parent widget itself.
bool visible(QWidget* parent) {
    return parent != nullptr && parent->window()->isVisible();
}

// When the script is empty the test gets a non-fatal failure and a value-initialised Item (false,
// nullopt or an empty QString), so the window code still gets an answer and the test goes on to
// report it.
template <typename Item> Item takeFront(std::deque<Item>& script, const char* what) {
    if (script.empty()) {
        ADD_FAILURE() << "unscripted " << what;
        return Item{};
    }
    // Swapped out rather than move-constructed: gcc 12 at -O2 takes a moved
    // std::optional<QString> for one that may be uninitialised.
    Item front{};
    std::swap(front, script.front());
    script.pop_front();
    return front;
}

} // namespace

void ScriptedDialogs::showMessage(QWidget* parent, const QString& text, const QString& title) {
    // yesIsDefault does not apply to a plain message and is always recorded as false.
    messages.push_back({bytesOf(text), bytesOf(title), visible(parent), false});
}

bool ScriptedDialogs::offerAction(QWidget* parent, const QString& text, const QString& title,
                                  const QString& action) {
    // The box is logged with the plain messages, and its action label goes to offeredActions, so
    // both can be checked by index.
    messages.push_back({bytesOf(text), bytesOf(title), visible(parent), false});
    offeredActions.push_back(bytesOf(action));
    return takeFront(actionAnswers, "box with an action");
}

bool ScriptedDialogs::askYesNo(QWidget* parent, const QString& text, const QString& title,
                               bool yesIsDefault) {
    questions.push_back({bytesOf(text), bytesOf(title), visible(parent), yesIsDefault});
    return takeFront(answers, "question");
}

std::optional<QString> ScriptedDialogs::askText(QWidget*, const QString&, const QString&,
                                                const QString&) {
    // The hook runs before the answer is taken, while the window is still blocked inside the box.
    if (whileAskingText)
        whileAskingText();
    return takeFront(textAnswers, "input box");
}

QString ScriptedDialogs::chooseElfFile(QWidget*, const QString& currentElf) {
    // The starting file is recorded even when the script has no choice left.
    elfStarts.push_back(currentElf);
    return takeFront(elfChoices, "ELF file dialog");
}

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& title, const QString& startFolder) {
    folderTitles.push_back(bytesOf(title));
    folderStarts.push_back(startFolder);
    return takeFront(folderChoices, "folder dialog");
}

QString ScriptedDialogs::chooseProgram(QWidget*) {
    return takeFront(programChoices, "program dialog");
}

WindowTest::~WindowTest() {
    // Destroys the window in the destructor body, before any of the members it was built over.
    window.reset();
}

MainWindow& WindowTest::open() {
    window = std::make_unique<MainWindow>(
        WindowServices{store, dialogs, environment, runner, programFolder});
    // The disassembler search must run before startUp so start-up already sees what it found.
    if (searchPath)
        window->lookForDisassemblers(*searchPath);
    window->startUp();
    return *window;
}

std::string WindowTest::copyOfDemoElf() {
    const std::string path = dir.file("demo.elf");
    // Overwriting lets a test call this more than once on the same folder.
    std::filesystem::copy_file(examplePath("demo.elf"), path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
}

void WindowTest::useDisassembler(const std::string& scriptBody) {
#ifdef _WIN32
    // cmd.exe runs the disassembler command: the same steps as a batch file.
    const std::string batch = dir.file("objdump.cmd");
    {
        std::ofstream out(batch, std::ios::binary);
        out << batchForShellLines(scriptBody, TRAVONIX_STANDIN_PATH);
    }
    store.writeText(keys::kDisassemblerCommand, batch);
#else
    const std::string script = dir.file("objdump.sh");
    {
        std::ofstream out(script, std::ios::binary);
        out << "#!/bin/sh\n" << scriptBody << "\n";
    }
    // Sets the owner's read, write and execute bits and clears the rest, so the shell can execute
    // the script by its path.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    store.writeText(keys::kDisassemblerCommand, script);
#endif
}

void WindowTest::useDemoDisassembler() {
    // Each run appends one "run" line to the runs file and then prints the demo listing, so
    // disassemblerRuns can count lines: two runs leave two lines and return 2.
    useDisassembler("echo run >> '" + dir.file("runs") + "'\ncat '" + examplePath("demo.dis") +
                    "'");
}

int WindowTest::disassemblerRuns() const {
    // Before any run the file is missing, so the stream fails, the loop never runs and the result
    // is 0.
    std::ifstream in(dir.file("runs"));
    int runs = 0;
    for (std::string line; std::getline(in, line);)
        ++runs;
    return runs;
}

void WindowTest::storeDemoPaths() {
    std::filesystem::create_directory(dir.file("out"));
    store.writeText(keys::kElfFileName, copyOfDemoElf());
    store.writeText(keys::kDisFileName, dir.file("demo.dis"));
    store.writeText(keys::kOutputFolder, dir.file("out"));
    store.writeBool(keys::kSelectAll, true);
    useDemoDisassembler();
}

MainWindow& WindowTest::openWithDemoLoaded() {
    // Settings are stored before open() because start-up reads them.
    storeDemoPaths();
    open();
    control<QPushButton>("refresh")->click();
    waitForDisassembly();
    // Non-fatal, so the window is returned even when no function was read.
    EXPECT_GT(window->orchestrator().session().functions.size(), 0U);
    return *window;
}

void WindowTest::waitForDisassembly() {
    // Polls for up to 20000 ms; a timeout is only a non-fatal failure.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->jobRunning(); }, 20000));
    // The outcome is applied on the window's thread once the worker is done.
    QCoreApplication::processEvents();
}

std::vector<std::string> WindowTest::shownLines(const char* listName) {
    std::vector<std::string> lines;
    // A table's row is its cells two blanks apart.
    const QAbstractItemModel* model = control<QAbstractItemView>(listName)->model();
    // For example, a row with cells "main" and "0x10" becomes the line "main  0x10".
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        lines.push_back(bytesOf(cells.join(QStringLiteral("  "))));
    }
    return lines;
}

} // namespace travonix::test
