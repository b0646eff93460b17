// quorvane-assets: lays out the demo run directory's own files, all made here: the Start and
// Stop button pictures in Chinese and English, a stage background and a demo candidate list.
// With --event, the same files and demo prize levels (the settings file): the template from which
// the installed program lays out a new event folder, and the demo event of scripts/run. Usage:
// quorvane-assets [--event] DIRECTORY
#include "platform/files.h"
#include "settings/file_names.h"
#include "stage/button_face.h"
#include "toolkit/gbk_text.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Saves a picture under its name in the run directory.
bool savePicture(const QImage& image, const std::string& runPath, std::string_view name) {
    return image.save(QString::fromStdString(platform::joinPath(runPath, name)), "JPEG", 90);
}

// A dark red stage: a warm spotlight in the upper middle, a deep red edge, and a faint gold
// floor line.
QImage stageBackground() {
    const QSize size(1366, 768);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, 0, size.height());
    base.setColorAt(0, QColor(120, 10, 16));
    base.setColorAt(0.6, QColor(80, 4, 10));
    base.setColorAt(1, QColor(40, 0, 6));
    painter.fillRect(image.rect(), base);
    QRadialGradient spot(QPointF(size.width() / 2.0, size.height() * 0.28), size.width() * 0.55);
    spot.setColorAt(0, QColor(220, 60, 40, 150));
    spot.setColorAt(1, QColor(220, 60, 40, 0));
    painter.fillRect(image.rect(), spot);
    QLinearGradient floor(0, 0, size.width(), 0);
    floor.setColorAt(0, QColor(255, 200, 80, 0));
    floor.setColorAt(0.5, QColor(255, 200, 80, 160));
    floor.setColorAt(1, QColor(255, 200, 80, 0));
    painter.fillRect(QRect(0, int(size.height() * 0.86), size.width(), 2), floor);
    painter.end();
    return image;
}

// A few hundred entries, always the same: an employee number and a name, and some names on
// their own. GBK, CR LF.
std::string demoCandidateList() {
    static const std::array<const char*, 24> surnames = {
        "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙",
        "马", "朱", "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋"};
    static const std::array<const char*, 32> given = {
        "伟", "芳", "娜", "敏", "静", "丽",   "强",   "磊", "军", "洋",  "勇",
        "艳", "杰", "娟", "涛", "明", "超",   "秀英", "霞", "平", "刚",  "桂英",
        "华", "玲", "婷", "浩", "宇", "欣怡", "子涵", "晨", "佳", "思远"};
    // Every surname with every given name, shuffled the same way each time: no name twice.
    std::vector<QString> names;
    for (const char* surname : surnames) {
        for (const char* name : given) {
            names.push_back(QString::fromUtf8(surname) + QString::fromUtf8(name));
        }
    }
    std::uint32_t state = 20240101;
    for (std::size_t i = names.size() - 1; i > 0; --i) {
        state = state * 1103515245u + 12345u;
        std::swap(names[i], names[(state >> 8) % (i + 1)]);
    }
    std::string list;
    for (int i = 0; i < 320; ++i) {
        const QString& name = names[static_cast<std::size_t>(i)];
        const QString entry =
            i % 5 == 4 ? name
                       : QStringLiteral("QV%1 ").arg(1001 + i, 4, 10, QLatin1Char('0')) + name;
        list += toolkit::toGbk(entry);
        list += "\r\n";
    }
    return list;
}

// Four prize levels, set up as an operator would: plain INI text, GBK, CR LF.
std::string demoSettings() {
    static const std::array<const char*, 28> lines = {"[zbt]",
                                                      "界面大小=全屏",
                                                      "zbt=年度盛典 · 幸运大抽奖",
                                                      "fbt=感谢每一位同事一年来的付出",
                                                      "特等奖=特等奖",
                                                      "一等奖=一等奖",
                                                      "二等奖=二等奖",
                                                      "三等奖=三等奖",
                                                      "特等奖人数=1",
                                                      "一等奖人数=3",
                                                      "二等奖人数=6",
                                                      "三等奖人数=10",
                                                      "特等奖一次抽取人数=1",
                                                      "一等奖一次抽取人数=1",
                                                      "二等奖一次抽取人数=3",
                                                      "三等奖一次抽取人数=5",
                                                      "四等奖一次抽取人数=1",
                                                      "五等奖一次抽取人数=1",
                                                      "六等奖一次抽取人数=1",
                                                      "七等奖一次抽取人数=1",
                                                      "列1=1",
                                                      "列2=1",
                                                      "列3=3",
                                                      "列4=5",
                                                      "列5=1",
                                                      "列6=1",
                                                      "列7=1",
                                                      "列8=1"};
    std::string text;
    for (const char* line : lines) {
        text += toolkit::gbkFromUtf8(line);
        text += "\r\n";
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const bool event = argc == 3 && std::string_view(argv[1]) == "--event";
    if (argc != 2 && !event) {
        std::fprintf(stderr, "usage: quorvane-assets [--event] DIRECTORY\n");
        return 2;
    }
    const QString run = QString::fromLocal8Bit(argv[argc - 1]);
    const std::string runPath = run.toStdString();
    namespace files = settings::files;
    bool ok = platform::makeDirectory(runPath) &&
              platform::makeDirectory(platform::joinPath(runPath, files::soundDirectory));
    ok = ok && savePicture(stage::buttonFace(QStringLiteral("开始")), runPath, files::startChinese);
    ok = ok && savePicture(stage::buttonFace(QStringLiteral("停止")), runPath, files::stopChinese);
    ok =
        ok && savePicture(stage::buttonFace(QStringLiteral("START")), runPath, files::startEnglish);
    ok = ok && savePicture(stage::buttonFace(QStringLiteral("STOP")), runPath, files::stopEnglish);
    ok = ok && savePicture(stageBackground(), runPath, files::background);
    ok = ok && platform::writeFile(platform::joinPath(runPath, settings::files::candidateList),
                                   demoCandidateList());
    ok = ok &&
         (!event || platform::writeFile(platform::joinPath(runPath, settings::files::settingsFile),
                                        demoSettings()));
    if (!ok) {
        std::fprintf(stderr, "quorvane-assets: could not write the run directory %s\n",
                     runPath.c_str());
        return 1;
    }
    return 0;
}
