#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tillward");
  QMainWindow window;
  window.setWindowTitle("Tillward");
  auto* notice = new QLabel(
      "The main window is not built yet.\nMachines, polling and programming come with later releases.", &window);
  notice->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(notice);
  window.resize(640, 400);
  window.show();
  return app.exec();
}
