/*
 * Draws a key layout as a grid of cells with a widget on top for each key, and turns mouse actions
 * into signals. TKeyGrid does not own the layout: after a change to it, Sync must be called to
 * bring the widgets into line. TPepBtn tells presses, drags, double-clicks and popup requests
 * apart, and the grid passes most of them on as its own signals. All sizes are multiplied by the
 * zoom factor, so keys, lines and hit testing stay in step.
 */
#include "tec/program/forms/EcrPrgTecKeyGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

QFont KeyQFont(const TKeyFont& font, int zoomFactor) {
  QFont f(font.Name);
  // Qt accepts only point sizes above zero, so a size of 0 becomes 1.
  f.setPointSize(std::max(1, font.Size * zoomFactor));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.StrikeOut);
  return f;
}

TKeyFont KeyFontOf(const QFont& font, const QColor& color) {
  TKeyFont f;
  f.Name = font.family();
  // A QFont set in pixels reports -1 as its point size; 8 stands in for it.
  f.Size = font.pointSize() > 0 ? font.pointSize() : 8;
  f.Color = KeyRgb(color);
  f.Bold = font.bold();
  f.Italic = font.italic();
  f.Underline = font.underline();
  f.StrikeOut = font.strikeOut();
  return f;
}

QColor KeyQColor(uint32_t rgb) {
  // Colours are kept as 24 bits without alpha; fromRgb makes the result opaque.
  return QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFFu));
}

uint32_t KeyRgb(const QColor& color) {
  return static_cast<uint32_t>(color.rgb()) & 0xFFFFFFu;
}

TPepBtn::TPepBtn(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setAutoFillBackground(true);
  m_image = new QLabel(this);
  m_image->setScaledContents(true);
  m_label = new QLabel(this);
  m_label->setAlignment(Qt::AlignCenter);
  m_label->setWordWrap(true);
  m_label->setAttribute(Qt::WA_TranslucentBackground);
  // The legend and picture act as the key: presses reach the key itself.
  m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPepBtn::SetFace(const TButtonProps& face, int zoomFactor) {
  BtnType = face.BtnType;
  FuncIndex = face.FuncIndex;
  // Keeps the size before zooming, while the label gets the zoomed font.
  BaseFontSize = face.Font.Size;
  m_label->setText(face.Title);
  setToolTip(face.Title);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, KeyQColor(face.Color));
  setPalette(pal);
  m_label->setFont(KeyQFont(face.Font, zoomFactor));
  QPalette text = m_label->palette();
  text.setColor(QPalette::WindowText, KeyQColor(face.Font.Color));
  m_label->setPalette(text);
  QPixmap picture;
  if (!face.Picture.isEmpty()) picture.loadFromData(face.Picture);
  // Without picture data, or with data that cannot be loaded, the pixmap is null, which clears an
  // earlier picture and hides its label.
  m_image->setPixmap(picture);
  m_image->setVisible(!picture.isNull());
}

void TPepBtn::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  m_image->setGeometry(rect());
  m_label->setGeometry(rect());
}

// Only a left press can begin a drag. m_suppressDrag holds back just one press, the next after a
// double-click, and is used up here whichever button it was. The drag state is set before the
// signals, as a receiver may open a menu and return much later.
void TPepBtn::mousePressEvent(QMouseEvent* event) {
  m_pressPos = event->position().toPoint();
  m_pressed = event->button() == Qt::LeftButton && !m_suppressDrag;
  m_suppressDrag = false;
  m_dragging = false;
  emit Pressed(this, event->button());
  event->accept();
  // The popup opens on the press itself, whatever the platform's habit.
  if (event->button() == Qt::RightButton) emit PopupAsked(this, event->globalPosition().toPoint());
}

// A move counts as a drag once it has gone the platform's start distance from the press. From then
// on it stays one, even if the mouse comes back to where it began.
void TPepBtn::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pressed || !(event->buttons() & Qt::LeftButton)) return;
  if (!m_dragging &&
      (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
    return;
  m_dragging = true;
  setCursor(Qt::DragMoveCursor);
  emit DragMoved(this, event->globalPosition().toPoint());
}

void TPepBtn::mouseReleaseEvent(QMouseEvent* event) {
  // Read before the flags are cleared; they are cleared before Dropped is sent, so the receiver
  // finds the key at rest. A release without a drag sends nothing.
  const bool dropped = m_dragging && event->button() == Qt::LeftButton;
  m_pressed = false;
  m_dragging = false;
  unsetCursor();
  if (dropped) emit Dropped(this, event->globalPosition().toPoint());
}

void TPepBtn::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (IgnoreDoubleClick) return;
  // The double-click ends the drag its first press began, and the press
  // after the dialog starts none.
  m_pressed = false;
  m_dragging = false;
  m_suppressDrag = true;
  emit DoubleClicked(this);
}

// Accepted and dropped, because the press has already asked for the popup; otherwise the event
// would travel on to the parent.
void TPepBtn::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
}

// Sets the size only. Key widgets appear with the first Sync, which leaves the owner time to set
// IgnoreDoubleClicks.
TKeyGrid::TKeyGrid(TKeyLayout& layout, int grid, int cellWidth, int cellHeight, QWidget* parent)
    : QFrame(parent), m_layout(layout), m_grid(grid), m_cellWidth(cellWidth), m_cellHeight(cellHeight) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  Resize();
}

void TKeyGrid::Resize() {
  // Columns x (cell + line) + 3, as the register's sheet editor always drew it.
  setFixedSize(m_layout.Cols(m_grid) * PitchX() + 3, m_layout.Rows(m_grid) * PitchY() + 3);
}

// Sync is needed as well as Resize, since the key widgets carry their own zoomed font and
// geometry.
void TKeyGrid::SetZoomFactor(int factor) {
  m_factor = factor;
  Resize();
  Sync();
  update();
}

bool TKeyGrid::CellAt(const QPoint& pos, int& col, int& row) const {
  const QPoint p = pos - QPoint(1, 1);
  // Tested before the division, which rounds towards zero and would put a point just left of or
  // above the grid into cell 0.
  if (p.x() < 0 || p.y() < 0) return false;
  col = p.x() / PitchX();
  row = p.y() / PitchY();
  return m_layout.InGrid(m_grid, col, row);
}

QPoint TKeyGrid::CellTopLeft(int col, int row) const {
  return QPoint(1 + col * PitchX(), 1 + row * PitchY());
}

QPoint TKeyGrid::CellCentre(int col, int row) const {
  return CellTopLeft(col, row) + QPoint(m_cellWidth * m_factor / 2, m_cellHeight * m_factor / 2);
}

// A key covering several cells also covers the lines between them. Two cells of 44 pixels at
// factor 1 give 2 * 44 + 1 = 89; at factor 2 they give 2 * 88 + 2 = 178.
QRect TKeyGrid::KeyRect(const TLayoutKey& key) const {
  const int c = m_cellWidth * m_factor;
  const int r = m_cellHeight * m_factor;
  const int l = m_factor;
  const int w = TecKeyWidth(key.Shape());
  const int h = TecKeyHeight(key.Shape());
  return QRect(CellTopLeft(key.Col, key.Row), QSize(w * c + (w - 1) * l, h * r + (h - 1) * l));
}

TPepBtn* TKeyGrid::KeyWidget(int id) const {
  const auto it = m_keys.find(id);
  return it == m_keys.end() ? nullptr : it->second;
}

// Matches widgets to layout keys by id. Widgets still in use move from m_keys to kept, new keys
// get a widget, and whatever remains in m_keys belongs to keys that are gone. Reusing widgets lets
// a key keep its press or drag state through a refresh.
void TKeyGrid::Sync() {
  std::map<int, TPepBtn*> kept;
  for (const TLayoutKey* key : m_layout.KeysOf(m_grid)) {
    TPepBtn* button = nullptr;
    if (auto it = m_keys.find(key->Id); it != m_keys.end()) {
      button = it->second;
      m_keys.erase(it);
    } else {
      button = new TPepBtn(this);
      button->Id = key->Id;
      button->IgnoreDoubleClick = IgnoreDoubleClicks;
      connect(button, &TPepBtn::Pressed, this, &TKeyGrid::KeyPressed);
      connect(button, &TPepBtn::DoubleClicked, this, &TKeyGrid::KeyDoubleClicked);
      connect(button, &TPepBtn::PopupAsked, this, &TKeyGrid::KeyPopupAsked);
      connect(button, &TPepBtn::Dropped, this, &TKeyGrid::KeyDropped);
    }
    button->SetFace(key->Face, m_factor);
    button->setGeometry(KeyRect(*key));
    // Raising each in turn makes a later key in the layout's order lie above an earlier one.
    button->raise();
    button->show();
    kept[key->Id] = button;
  }
  // A key may go away while its own press or drop is being handled.
  for (auto& [id, button] : m_keys) {
    button->hide();
    button->deleteLater();
  }
  m_keys = std::move(kept);
}

void TKeyGrid::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  const QRect inside = contentsRect();
  p.fillRect(inside, Qt::white);
  p.setPen(QPen(Qt::gray, m_factor));
  for (int c = 1; c <= m_layout.Cols(m_grid); ++c) {
    // Centres a pen as wide as the factor on the gap before the next cell: the line lies 1 pixel
    // before that cell's start at factor 1, and is centred 2 pixels before it at factor 3.
    const int x = 1 + c * PitchX() - (m_factor + 1) / 2;
    p.drawLine(x, inside.top(), x, inside.bottom());
  }
  for (int r = 1; r <= m_layout.Rows(m_grid); ++r) {
    const int y = 1 + r * PitchY() - (m_factor + 1) / 2;
    p.drawLine(inside.left(), y, inside.right(), y);
  }
}

// Gets only presses beside the keys, as a key accepts its own. A press outside the cells is
// swallowed without a signal.
void TKeyGrid::mousePressEvent(QMouseEvent* event) {
  int col = 0, row = 0;
  if (CellAt(event->position().toPoint(), col, row))
    emit CellPressed(this, col, row, event->button(), event->globalPosition().toPoint());
  event->accept();
}

void TKeyGrid::contextMenuEvent(QContextMenuEvent* event) {
  // Right presses open the grid's popup from CellPressed.
  event->accept();
}
