/*
 * Lets a test print through an ordinary QPrinter and then read back the settings and page count,
 * with no printer or file involved. One engine object plays both of Qt's roles, taking the drawing
 * calls and the print control. Settings arrive through setProperty, are kept by key, and feed both
 * property and metric, so page sizes follow what was set. Drawing is thrown away. Each begin
 * restarts the page count but keeps the settings.
 */
#pragma once

#include <QHash>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <climits>

// A printer that prints nowhere and keeps what it was told: the settings a
// print put on it and the pages it began. Qt's PDF printer drops what a PDF
// file has no room for (two-sided printing, for one), so a test of what
// reaches a real printer reads it here.
class TRecordingPrintEngine : public QPaintEngine, public QPrintEngine {
public:
  // AllFeatures makes QPainter pass its work on as it is, without emulating what an engine lacks.
  TRecordingPrintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {
    // Without a starting layout and resolution, metric would work from an invalid page and 0 dpi
    // until something set them.
    m_values[PPK_QPageLayout] =
        QVariant::fromValue(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    m_values[PPK_Resolution] = 300;
  }

  int Pages() const { return m_pages; }
  QPageLayout Layout() const { return m_values.value(PPK_QPageLayout).value<QPageLayout>(); }

  // The first page is begun here, as newPage is called only between pages: three pages are one
  // begin and two newPage calls.
  bool begin(QPaintDevice*) override {
    m_state = QPrinter::Active;
    m_pages = 1;
    return true;
  }
  bool end() override {
    // An aborted print stays Aborted after end, so a test can still tell it from a finished one.
    if (m_state == QPrinter::Active) m_state = QPrinter::Idle;
    return true;
  }
  void updateState(const QPaintEngineState&) override {}
  void drawRects(const QRect*, int) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  Type type() const override { return QPaintEngine::User; }

  void setProperty(PrintEnginePropertyKey key, const QVariant& value) override { m_values[key] = value; }
  // A key that was never set gives an invalid QVariant.
  QVariant property(PrintEnginePropertyKey key) const override { return m_values.value(key); }
  bool newPage() override {
    ++m_pages;
    return true;
  }
  bool abort() override {
    m_state = QPrinter::Aborted;
    return true;
  }
  int metric(QPaintDevice::PaintDeviceMetric metric) const override {
    const int dpi = m_values.value(PPK_Resolution).toInt();
    const bool full = m_values.value(PPK_FullPage).toBool();
    // With full page set, the size is that of the whole sheet, otherwise of the area inside the
    // margins; at the starting zero margins the two agree.
    const QRect pixels = full ? Layout().fullRectPixels(dpi) : Layout().paintRectPixels(dpi);
    const QRectF mm = full ? Layout().fullRect(QPageLayout::Millimeter) : Layout().paintRect(QPageLayout::Millimeter);
    switch (metric) {
      case QPaintDevice::PdmWidth: return pixels.width();
      case QPaintDevice::PdmHeight: return pixels.height();
      case QPaintDevice::PdmWidthMM: return qRound(mm.width());
      case QPaintDevice::PdmHeightMM: return qRound(mm.height());
      case QPaintDevice::PdmNumColors: return INT_MAX;
      case QPaintDevice::PdmDepth: return 32;
      case QPaintDevice::PdmDevicePixelRatio: return 1;
      // Qt expects this ratio as a scaled integer, so a ratio of 1 is the scale factor itself.
      case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
      // The logical and physical dpi queries, across and down, end here.
      default: return dpi;
    }
  }
  QPrinter::PrinterState printerState() const override { return m_state; }

private:
  QHash<int, QVariant> m_values;
  QPrinter::PrinterState m_state = QPrinter::Idle;
  int m_pages = 0;
};

class TRecordingPrinter : public QPrinter {
public:
  // Set in the body because m_engine is built only after the QPrinter base. The engine stays a
  // member owned by this class.
  TRecordingPrinter() : QPrinter(QPrinter::HighResolution) { setEngines(&m_engine, &m_engine); }
  const TRecordingPrintEngine& Engine() const { return m_engine; }

private:
  TRecordingPrintEngine m_engine;
};
