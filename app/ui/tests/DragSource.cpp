// A small window that drags a file as a file manager does: a press in the
// window starts a drag of the file's URL ("text/uri-list"), which the pointer
// (moved by the test with xdotool) carries to another program's window and
// drops there.
//
// The drop's target fetches the data only after the drop, by asking this
// program for the XdndSelection. So the drag object lives on the heap (the X
// platform keeps it until the target reports the drop finished), and the
// program keeps its event loop running after the drag until its standard
// input closes: a program that left, or a drag object gone with the stack
// frame that made it, answers the target's request with no data.
//
// usage: drag_source <file> <x> <y>
// prints "ready" once shown, "target accepts" when the window under the
// pointer says it takes the drop, then "dropped copy" or "dropped ignore".
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <QUrl>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

class DragSourceWindow : public QRasterWindow {
 public:
  explicit DragSourceWindow(QUrl file) : file_(std::move(file)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), QColor(0x14, 0x8a, 0xc7));
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter, file_.fileName());
  }

  void exposeEvent(QExposeEvent* event) override {
    QRasterWindow::exposeEvent(event);
    if (isExposed() && !announced_) {
      announced_ = true;
      say("ready");
    }
  }

  void mousePressEvent(QMouseEvent*) override {
    auto* data = new QMimeData;
    data->setUrls({file_});
    // Owned by the platform's drag from here on: it answers the target's
    // data request after exec() has returned.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    QObject::connect(drag, &QDrag::actionChanged, drag, [](Qt::DropAction action) {
      if (action == Qt::CopyAction) say("target accepts");
    });
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    say(action == Qt::CopyAction ? "dropped copy" : "dropped ignore");
  }

 private:
  QUrl file_;
  bool announced_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: drag_source <file> <x> <y>\n");
    return 2;
  }
  DragSourceWindow window(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
  window.setFlags(Qt::Window | Qt::FramelessWindowHint);
  window.setGeometry(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt(), 160, 80);
  window.show();

  // The test closes our standard input once the drop's target has the file.
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&input] {
    char buffer[256];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
      input.setEnabled(false);
      QCoreApplication::quit();
    }
  });
  return application.exec();
}
