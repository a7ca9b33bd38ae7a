/*
 * Draws a list whose rows can have their own bar colour and font, alternating backgrounds and an
 * image at either side. The delegate passes painting and row height to the list, so DrawItem
 * decides the look and FitItemHeight the height. Setters that can change the height call
 * FitItemHeight; the others only repaint. Dragging hands out a small text with the list's name and
 * the row, which DraggedItem reads back.
 */
#include "shell/forms/QVListBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

const char* const TQVListBox::kQVListMime = "application/x-tillward-list-item";

// Reads what mimeData wrote: "lbLeft", a line break and "3" give source "lbLeft" and row 3. The
// result is false unless there are exactly two parts and the second is a number. The row is not
// compared with any list, so the caller must check its range, and the outputs count only when the
// result is true.
bool TQVListBox::DraggedItem(const QMimeData* mime, QString& source, int& row) {
  if (!mime || !mime->hasFormat(QLatin1StringView(kQVListMime))) return false;
  const QStringList parts = QString::fromUtf8(mime->data(QLatin1StringView(kQVListMime))).split(u'\n');
  if (parts.size() != 2) return false;
  bool ok = false;
  row = parts[1].toInt(&ok);
  source = parts[0];
  return ok;
}

namespace {

class TQVDelegate : public QStyledItemDelegate {
public:
  // The list is the delegate's parent, so m_list lives as long as the delegate does.
  explicit TQVDelegate(TQVListBox* list) : QStyledItemDelegate(list), m_list(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    m_list->DrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected,
                     option.state & QStyle::State_HasFocus);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The width comes from the standard delegate; the height is the list's own, the same for each
    // row.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_list->ItemHeight());
  }

private:
  TQVListBox* m_list;
};

}  // namespace

TQVListBox::TQVListBox(QWidget* parent)
    : QListWidget(parent),
      m_barColor(QColor(0xD7, 0xE9, 0xD6)),
      m_oddColor(0xD1, 0xD1, 0xD1),
      m_evenColor(0xE1, 0xE1, 0xE1) {
  m_barFont = font();
  m_barFont.setPointSize(8);
  QPalette p = palette();
  // The background starts in the bar colour. SetBarColor later changes the bar alone and leaves
  // this role as it is.
  p.setColor(QPalette::Base, m_barColor);
  setPalette(p);
  m_barFontColor = QColor(255, 0, 0);
  setItemDelegate(new TQVDelegate(this));
  setUniformItemSizes(true);
  FitItemHeight();
}

void TQVListBox::SetBarColor(const QColor& color) {
  m_barColor = color;
  viewport()->update();
}

void TQVListBox::SetBarFont(const QFont& font) {
  m_barFont = font;
  FitItemHeight();
  viewport()->update();
}

void TQVListBox::SetBarStyle(TBarStyle style) {
  m_barStyle = style;
  viewport()->update();
}

void TQVListBox::SetOffset(int offset) {
  // Keeps the offset within 0 to 255: 300 becomes 255 and -5 becomes 0.
  m_offset = std::clamp(offset, 0, 255);
  viewport()->update();
}

void TQVListBox::SetAlignment(Qt::Alignment alignment) {
  m_alignment = alignment;
  viewport()->update();
}

// The images are borrowed, not copied, so they must outlive their use here; the owner's destroyed
// signal is what ends it. Without an owner the caller must see to that.
void TQVListBox::SetImages(QList<QPixmap>* images, QObject* owner) {
  m_images = images;
  // Without this the end of the former owner would clear the images of the new one.
  if (m_imagesOwner) disconnect(m_imagesOwner, &QObject::destroyed, this, nullptr);
  m_imagesOwner = owner;
  if (owner)
    // The image list's owner going takes the images with it.
    connect(owner, &QObject::destroyed, this, [this] {
      m_images = nullptr;
      FitItemHeight();
      viewport()->update();
    });
  FitItemHeight();
  viewport()->update();
}

void TQVListBox::SetImagePos(TImagePos pos) {
  m_imagePos = pos;
  if (m_images) viewport()->update();
}

void TQVListBox::SetOddEvenColors(bool on) {
  m_oddEven = on;
  viewport()->update();
}

void TQVListBox::SetOddColor(const QColor& color) {
  m_oddColor = color;
  viewport()->update();
}

void TQVListBox::SetEvenColor(const QColor& color) {
  m_evenColor = color;
  viewport()->update();
}

// Selection wins over the alternating colours. Rows count from 0, so the first row has the even
// colour and the second the odd one.
QColor TQVListBox::ItemBrush(int row, bool selected) const {
  if (selected) return m_barColor;
  if (!m_oddEven) return palette().color(QPalette::Base);
  return row % 2 ? m_oddColor : m_evenColor;
}

// Gives -1, meaning no image, when there are no images, no callback is set, or the callback leaves
// the value alone.
int TQVListBox::ImageIndex(int row) {
  int idx = -1;
  if (m_images && m_getImageIndex) m_getImageIndex(this, row, idx);
  return idx;
}

// The row height is the tallest of the normal font, the bar font and the images, plus 5: heights
// of 12, 11 and 16 give 21. The sample has an accented capital and a descender, so it spans the
// full reach of the text. Images added to the list later are not measured until this runs again.
void TQVListBox::FitItemHeight() {
  const QString sample = QStringLiteral("\u00CDy");
  int h = QFontMetrics(font()).boundingRect(sample).height();
  if (m_images)
    for (const QPixmap& image : *m_images) h = std::max(h, image.height());
  h = std::max(h, QFontMetrics(m_barFont).boundingRect(sample).height());
  if (h + 5 != m_itemHeight) {
    m_itemHeight = h + 5;
    // The delegate's size is asked again.
    setUniformItemSizes(false);
    setUniformItemSizes(true);
    doItemsLayout();
  }
}

void TQVListBox::DrawItem(QPainter& painter, int row, QRect rect, bool selected, bool focused) {
  // rect shrinks on the way as borders, image and margins are taken off; the focus frame at the
  // end needs the whole cell.
  const QRect given = rect;
  const int idx = ImageIndex(row);
  painter.save();
  painter.fillRect(rect, ItemBrush(row, selected));
  painter.setPen(QPen(Qt::SolidPattern, 1));
  if (selected && m_barStyle != tbsColor) {
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor topLeft = m_barStyle == tbsLowered ? light : dark;
    const QColor bottomRight = m_barStyle == tbsLowered ? dark : light;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    rect.adjust(1, 1, -1, -1);
  } else if (selected) {
    painter.setPen(m_barColor);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so 1 is taken
    // off to stay inside the cell.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  } else {
    rect.adjust(1, 1, -1, -1);
  }
  const bool left = m_alignment & Qt::AlignLeft;
  const bool right = m_alignment & Qt::AlignRight;
  if (m_images) {
    // An index out of range draws no image, but the text margins below still apply.
    if (idx >= 0 && idx < m_images->size()) {
      const QPixmap& image = (*m_images)[idx];
      const int y = rect.top() + (rect.height() - image.height()) / 2;
      if (m_imagePos == ipLeft) {
        painter.drawPixmap(rect.left() + m_offset, y, image);
        // With rect starting at 1, an offset of 4 and an image 16 wide, the image is at 5 and the
        // text area starts at 24; the margin below moves it on to 27.
        rect.setLeft(rect.left() + m_offset + image.width() + 3);
      } else {
        painter.drawPixmap(rect.right() - m_offset - image.width(), y, image);
        rect.setRight(rect.right() - m_offset - image.width() - 3);
      }
    }
    // The offset belongs to the image's side. It is used for the text only when the text is
    // aligned to the opposite side; otherwise the margin is 3.
    rect.setLeft(rect.left() + (left && m_imagePos == ipRight ? m_offset : 3));
    rect.setRight(rect.right() - (right && m_imagePos == ipLeft ? m_offset : 3));
  } else if (left) {
    rect.setLeft(rect.left() + m_offset);
  } else if (right) {
    rect.setRight(rect.right() - m_offset - 1);
  } else {
    rect.setRight(rect.right() - 1);
  }
  rect.setBottom(rect.bottom() - 1);
  // A row with the focus but no selection gets the bar's font and colour on its ordinary
  // background.
  if (selected || focused) {
    painter.setFont(m_barFont);
    painter.setPen(m_barFontColor);
  } else {
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
  }
  const Qt::Alignment h = left ? Qt::AlignLeft : right ? Qt::AlignRight : Qt::AlignHCenter;
  if (QListWidgetItem* it = item(row))
    painter.drawText(rect, int(h | Qt::AlignVCenter | Qt::TextSingleLine), it->text());
  if (focused && selected) {
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    painter.drawRect(given.adjusted(0, 0, -1, -1));
  }
  // The same painter goes on to other rows, so font and pen must be put back.
  painter.restore();
}

QStringList TQVListBox::mimeTypes() const {
  // Offers only this list's own type, so a drop target that knows just Qt's standard item type
  // does not accept the drag.
  return {QLatin1StringView(kQVListMime)};
}

QMimeData* TQVListBox::mimeData(const QList<QListWidgetItem*>& items) const {
  // Without items there is no data. With several, only the first one is described, since the
  // format has room for one row. The list's name must contain no line break, or DraggedItem
  // refuses the text.
  if (items.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  data->setData(QLatin1StringView(kQVListMime), (objectName() + u'\n' + QString::number(row(items.first()))).toUtf8());
  return data;
}

void TQVListBox::changeEvent(QEvent* event) {
  // The base class goes first, so that the list has dealt with the new font before the rows are
  // measured with it.
  QListWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitItemHeight();
}
