#pragma once

#include <QByteArray>
#include <utility>

#include "framework/ObjBase.h"

// Holders for platform objects that records embed: a picture or a memory
// stream is kept as the bytes of its own stream form, untouched, so that a
// record read and written again carries them unchanged.

class TGraphic : public TObject {
  TW_DECLARE_CLASS(TGraphic)

public:
  TGraphic() = default;
  explicit TGraphic(QByteArray data) : m_data(std::move(data)) {}
  explicit TGraphic(TBare b) : TObject(b) {}

  const QByteArray& Data() const { return m_data; }
  void SetData(const QByteArray& data) { m_data = data; }

private:
  QByteArray m_data;
};

class TBitmap : public TGraphic {
  TW_DECLARE_CLASS(TBitmap)

public:
  using TGraphic::TGraphic;
};

class TIcon : public TGraphic {
  TW_DECLARE_CLASS(TIcon)

public:
  using TGraphic::TGraphic;
};

class TMetafile : public TGraphic {
  TW_DECLARE_CLASS(TMetafile)

public:
  using TGraphic::TGraphic;
};

// The whole content of a memory stream, from position 0.
class TMemoryStream : public TObject {
  TW_DECLARE_CLASS(TMemoryStream)

public:
  TMemoryStream() = default;
  explicit TMemoryStream(QByteArray data) : m_data(std::move(data)) {}
  explicit TMemoryStream(TBare b) : TObject(b) {}

  const QByteArray& Data() const { return m_data; }
  void SetData(const QByteArray& data) { m_data = data; }

private:
  QByteArray m_data;
};
