// A small window that drags a file, as a file manager does: a press in the
// window starts a drag of the file's URL, which the pointer (moved by the
// test with xdotool) carries to another program's window and drops there.
//
// usage: drag_source <file> <x> <y>   (prints "ready" once shown, then the drop's action)
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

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
      std::printf("ready\n");
      std::fflush(stdout);
    }
  }

  void mousePressEvent(QMouseEvent*) override {
    auto* data = new QMimeData;
    data->setUrls({file_});
    QDrag drag(this);
    drag.setMimeData(data);
    const Qt::DropAction action = drag.exec(Qt::CopyAction);
    std::printf("%s\n", action == Qt::CopyAction ? "copied" : "ignored");
    std::fflush(stdout);
    // The drop's target fetches the data after the drag has ended here: the
    // source stays a while to answer, as a file manager would.
    QTimer::singleShot(3000, qApp, &QCoreApplication::quit);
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
  return application.exec();
}
