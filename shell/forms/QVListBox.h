#pragma once

#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <functional>

// TQVListBox: the list box of the calendar window and the automatic-set
// forms, drawn by itself: a coloured selection bar (lowered, raised or a
// plain frame), a font of its own for the selected item, optional odd and
// even row colours and an optional image per item. Its items are dragged as
// the list's name and the item's row (kQVListMime), so any window can tell
// where a drop came from.
class TQVListBox : public QListWidget {
  Q_OBJECT

public:
  enum TBarStyle { tbsLowered, tbsRaised, tbsColor };
  enum TImagePos { ipLeft, ipRight };
  // Asks the image of an item: idx -1 draws none.
  using TQVGetIndexEvent = std::function<void(TQVListBox* sender, int itemIndex, int& idx)>;

  static const char* const kQVListMime;
  // The list's name and the row a drag of a TQVListBox carries.
  static bool DraggedItem(const QMimeData* mime, QString& source, int& row);

  explicit TQVListBox(QWidget* parent = nullptr);

  QColor BarColor() const { return m_barColor; }
  void SetBarColor(const QColor& color);
  const QFont& BarFont() const { return m_barFont; }
  QColor BarFontColor() const { return m_barFontColor; }
  void SetBarFont(const QFont& font);
  TBarStyle BarStyle() const { return m_barStyle; }
  void SetBarStyle(TBarStyle style);
  int Offset() const { return m_offset; }
  void SetOffset(int offset);
  Qt::Alignment Alignment() const { return m_alignment; }
  void SetAlignment(Qt::Alignment alignment);
  // The image list: the pixmaps are shared with their owner, who may go.
  void SetImages(QList<QPixmap>* images, QObject* owner = nullptr);
  QList<QPixmap>* Images() const { return m_images; }
  TImagePos ImagePos() const { return m_imagePos; }
  void SetImagePos(TImagePos pos);
  bool OddEvenColors() const { return m_oddEven; }
  void SetOddEvenColors(bool on);
  QColor OddColor() const { return m_oddColor; }
  void SetOddColor(const QColor& color);
  QColor EvenColor() const { return m_evenColor; }
  void SetEvenColor(const QColor& color);
  void SetOnGetImageIndex(TQVGetIndexEvent handler) { m_getImageIndex = std::move(handler); }

  // The background an item is drawn on.
  QColor ItemBrush(int row, bool selected) const;
  // The image index of an item, -1 for none.
  int ImageIndex(int row);
  int ItemHeight() const { return m_itemHeight; }
  // The item height from the two fonts and the images.
  void FitItemHeight();

  // Draws an item as the list does.
  void DrawItem(QPainter& painter, int row, QRect rect, bool selected, bool focused);

protected:
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
  void changeEvent(QEvent* event) override;

private:
  QColor m_barColor;
  QFont m_barFont;
  QColor m_barFontColor;
  TBarStyle m_barStyle = tbsLowered;
  int m_offset = 3;
  Qt::Alignment m_alignment = Qt::AlignLeft;
  QList<QPixmap>* m_images = nullptr;
  QPointer<QObject> m_imagesOwner;
  TImagePos m_imagePos = ipLeft;
  bool m_oddEven = false;
  QColor m_oddColor;
  QColor m_evenColor;
  TQVGetIndexEvent m_getImageIndex;
  int m_itemHeight = 20;
};
