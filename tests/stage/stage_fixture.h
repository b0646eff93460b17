#pragma once
// A run directory of its own for each widget test, and a stage window built on it with a
// screen size the test chooses and the test's prompt.
#include "platform/files.h"
#include "settings/settings_file.h"
#include "stage/draw_controller.h"
#include "stage/effects/fireworks_window.h"
#include "stage/settings_panel_controller.h"
#include "stage/stage_appearance.h"
#include "stage/stage_exit.h"
#include "stage/stage_layout.h"
#include "stage/stage_menu.h"
#include "stage/stage_start_up.h"
#include "stage/stage_window.h"
#include "tests/support/scripted_prompt.h"
#include "toolkit/gbk_text.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace stage_test {

class RunDirectory {
  public:
    RunDirectory() { directory_.setAutoRemove(true); }

    QString path() const { return directory_.path(); }
    std::string file(std::string_view name) const {
        return platform::joinPath(directory_.path().toStdString(), name);
    }

    // Writes a file; `utf8` is stored as GBK, as the program keeps its texts.
    void writeText(std::string_view name, const QString& utf8) const {
        platform::writeFile(file(name), toolkit::toGbk(utf8));
    }
    void writeBytes(std::string_view name, const std::string& bytes) const {
        platform::writeFile(file(name), bytes);
    }

    settings::SettingsFile settings() const { return settings::SettingsFile(file("peizhi.a")); }
    void setSetting(std::string_view section, std::string_view key, const QString& value) const {
        settings().writeValue(section, key, toolkit::toGbk(value));
    }
    QString setting(std::string_view section, std::string_view key) const {
        return toolkit::fromGbk(settings().readValue(section, key));
    }

    // The files every ordinary start needs: a plain settings file and a candidate list.
    void prepare() const {
        setSetting("zbt", "界面大小", QStringLiteral("全屏"));
        writeText("抽奖号码库.txt", QStringLiteral("张三\r\n李四\r\n王五\r\n"));
    }

  private:
    QTemporaryDir directory_;
};

inline std::unique_ptr<stage::StageWindow> makeStage(const RunDirectory& run,
                                                     const toolkit::QtPrompt& prompt,
                                                     QSize screen = QSize(1366, 768)) {
    stage::StageEnvironment environment;
    environment.runDirectory = run.path();
    environment.screenSize = screen;
    // The title file lives beside the other files here, not in the test's working directory.
    environment.titleFile = QString::fromStdString(run.file("cjini.txt"));
    return std::make_unique<stage::StageWindow>(environment, prompt);
}

// What only the tests look at, found as the program names it: the popup menu 更换 and the
// fireworks window 窗口_烟花.
inline QMenu* mainMenu(const stage::StageWindow& stage) {
    return stage.findChild<QMenu*>(QStringLiteral("mainMenu"));
}
inline effects::FireworksWindow& fireworksWindow(const stage::StageWindow& stage) {
    return *stage.findChild<effects::FireworksWindow*>();
}

template <typename T> T* find(const QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromUtf8(name));
}

} // namespace stage_test
