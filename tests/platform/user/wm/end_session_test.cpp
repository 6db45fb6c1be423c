// The end of the session: every top-level window is asked, and agreement ends the process with
// exit code 0 without destroying any window. A window that refuses is in the middle of
// something: that is stopped as a user would stop it (Cancel pressed, questions answered No),
// files are no longer read or written, no input counts, and the windows are asked again when
// the program next waits.
#include "wm_test_util.h"

#include "msdos.h"
#include "temp_drives.h"
#include "user/dialogs/dialog.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// A progress box of the tests' own: a modeless dialog whose Cancel only raises a flag.
bool& Cancelled() {
    static bool cancelled = false;
    return cancelled;
}

BOOL ProgressProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && wParam == WPARAM(IDCANCEL)) {
        Cancelled() = true;
        std::fputs("cancel ", stderr);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

const user::DialogItemTemplate ProgressItems[] = {
    {"Cancel", IDCANCEL, "BUTTON", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 40, 16, 40, 8},
};
const user::DialogTemplate ProgressTemplate = {"PROGRESS",
                                               WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                               8,
                                               8,
                                               120,
                                               40,
                                               "Working",
                                               nullptr,
                                               nullptr,
                                               0,
                                               ProgressItems,
                                               1};

const user::DialogItemTemplate QuestionItems[] = {
    {"OK", IDOK, "BUTTON", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 8, 16, 40, 8},
    {"Cancel", IDCANCEL, "BUTTON", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 60, 16, 40, 8},
};
const user::DialogTemplate QuestionTemplate = {
    "QUESTION", WS_POPUP | WS_CAPTION, 8, 8, 120, 40, "Question", nullptr, nullptr,
    0,          QuestionItems,         2};

BOOL QuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (wParam == WPARAM(IDOK) || wParam == WPARAM(IDCANCEL))) {
        EndDialog(dialog, int16_t(wParam));
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

class EndSession : public WindowManagerTest {
  protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        Cancelled() = false;
        main = Top("Quorvel", 0, 0, 40, 12, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
        progress = Top("Progress", 10, 4, 20, 5, WS_POPUP | WS_CAPTION, main); // hidden
    }

    // A command in the main window, started by the key c: a copy that writes a block each time
    // it has let messages through, until its progress box is cancelled (or for ever, nearly),
    // with a question of `questionType` first when there is one. The main window refuses the
    // end of the session while it runs.
    void CommandOnC(std::optional<UINT> questionType = std::nullopt) {
        Reaction() = [this, questionType](HWND hwnd, UINT message, WPARAM wParam,
                                           LPARAM lParam) -> LRESULT {
            if (hwnd == main && message == WM_QUERYENDSESSION) {
                bool agrees = everAgrees && !busy;
                std::fputs(agrees ? "agreed " : "refused ", stderr);
                return agrees;
            }
            if (hwnd == main && message == WM_ENDSESSION)
                std::fputs(wParam ? "ended " : "goes-on ", stderr);
            if (hwnd == main && message == WM_CHAR && wParam == 'c')
                RunCommand(questionType);
            return DefWindowProc(hwnd, message, wParam, lParam);
        };
    }

    void RunCommand(std::optional<UINT> questionType) {
        busy = true;
        HWND box = user::CreateDialogFromTemplate(ProgressTemplate, HINSTANCE(), main,
                                                  &ProgressProc, 0, false);
        WORD source = 0;
        WORD copy = 0;
        drives.write('c', "SOURCE.DAT", std::string(4096, 's'));
        DosOpenFile("C:\\SOURCE.DAT", 0, &source);
        DosCreateFile("C:\\COPY.DAT", 0, &copy);
        if (questionType)
            answer = MessageBox(box, "Replace?", "COPY.DAT", *questionType);
        char block[512] = {};
        for (int i = 0; i < 100000 && !Cancelled(); ++i) {
            WORD done = 0;
            writes.push_back(DosWriteFile(copy, block, sizeof block, &done));
            MSG msg;
            while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
        }
        WORD done = 0;
        readAfter = DosReadFile(source, block, sizeof block, &done);
        writeAfter = DosWriteFile(copy, block, sizeof block, &done);
        DosCloseFile(source);
        DosCloseFile(copy);
        windowsBefore = user::ZOrder().size();
        questionAfter = MessageBox(main, "Delete?", "COPY.DAT", MB_YESNO | MB_ICONQUESTION);
        dialogAfter = user::RunModalDialog(QuestionTemplate, HINSTANCE(), main, &QuestionProc, 0);
        windowsAfter = user::ZOrder().size();
        DestroyWindow(box);
        busy = false;
    }

    TempDrives drives;
    HWND main;
    HWND progress;
    bool busy = false;
    bool everAgrees = true;
    int16_t answer = 0;
    std::vector<int16_t> writes;
    int16_t readAfter = 0;
    int16_t writeAfter = 0;
    int16_t questionAfter = 0;
    int16_t dialogAfter = 0;
    size_t windowsBefore = 0;
    size_t windowsAfter = 0;
};

TEST_F(EndSession, AgreementEndsTheProcessWithoutDestroyingWindows) {
    Reaction() = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_QUERYENDSESSION)
            std::fputs("asked ", stderr);
        if (message == WM_ENDSESSION && wParam)
            std::fputs("ended ", stderr);
        if (message == WM_DESTROY)
            std::fputs("destroyed ", stderr);
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    screen.endSession();
    EXPECT_EXIT(RunLoop(), ::testing::ExitedWithCode(0), "^asked asked ended ended $")
        << "hidden windows are asked too";
}

TEST_F(EndSession, ARefusalStopsTheCommandAsTheUserWouldAndLetsNothingNewStart) {
    CommandOnC();
    // Once the command pumps, the session ends; the key after it comes to nothing.
    screen.type("c").endSession().type("x");
    // This main window never agrees: the loop then ends, as no input can come.
    everAgrees = false;
    RunLoop();

    EXPECT_TRUE(Cancelled()) << "the progress box's Cancel was pressed";
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), 0) << "the copy ran before the end came";
    EXPECT_EQ(writes.back(), 0) << "the copy had not failed before its Cancel";
    EXPECT_EQ(readAfter, DOSERR_READ_FAULT) << "no more reads";
    EXPECT_EQ(writeAfter, DOSERR_WRITE_FAULT) << "no more writes";
    EXPECT_EQ(questionAfter, IDNO) << "a question answers No, unasked";
    EXPECT_EQ(dialogAfter, IDCANCEL) << "a dialog answers Cancel, unmade";
    EXPECT_EQ(windowsAfter, windowsBefore) << "neither was made";
    EXPECT_EQ(LoggedBy(main, {WM_CHAR}).size(), 1u) << "only the c: the key after the end counts";
    EXPECT_TRUE(LoggedOf({WM_ENDSESSION}).empty()) << "the session neither ended nor went on";
    EXPECT_GE(LoggedBy(main, {WM_QUERYENDSESSION}).size(), 2u)
        << "asked again when the program waited";
}

// A question open when the end comes answers what does least.
struct QuestionCase {
    UINT type;
    int16_t answer;
};

class EndSessionDuringAQuestion : public EndSession,
                                  public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(EndSessionDuringAQuestion, ItAnswersItsMostCautiousAnswer) {
    CommandOnC(GetParam().type);
    screen.type("c").endSession();
    everAgrees = false;
    RunLoop();
    EXPECT_EQ(answer, GetParam().answer);
    EXPECT_TRUE(Cancelled());
    EXPECT_TRUE(writes.empty()) << "the loop saw the Cancel before its first block";
}

INSTANTIATE_TEST_SUITE_P(EachStyle, EndSessionDuringAQuestion,
                         ::testing::Values(QuestionCase{MB_YESNO, IDNO},
                                           QuestionCase{MB_YESNOCANCEL | MB_DEFBUTTON1, IDCANCEL},
                                           QuestionCase{MB_OK, IDOK},
                                           QuestionCase{MB_ABORTRETRYIGNORE, IDABORT},
                                           QuestionCase{MB_RETRYCANCEL, IDCANCEL},
                                           QuestionCase{MB_OKCANCEL, IDCANCEL}));

TEST_F(EndSession, TheSessionEndsOnceTheStoppedCommandIsOver) {
    CommandOnC(MB_YESNO);
    screen.type("c").endSession();
    EXPECT_EXIT(RunLoop(), ::testing::ExitedWithCode(0),
                "^refused cancel (refused cancel )*agreed ended $")
        << "refused while the command ran, agreed when the program waited again";
}

} // namespace
