#pragma once

#include <QStringList>
#include <vector>

#include "tec/program/forms/EcrPrgTecDescriptorFM.h"

// The print line item names of one register model. The register keeps a
// row of 12 characters per record; some records pack two to four short
// symbols side by side. The editor shows every symbol as a line of its own
// under the name of what it is for, and lays them back at their places.
class TfrmEcrPrgTecPrtLineItem : public TfrmEcrPrgTecDescriptorList {
  Q_OBJECT

public:
  // One line of a record: where it starts in the record's "Name" (from 1),
  // how many characters it takes there (0: the whole name), how many the
  // user may type, and what it is called.
  struct TPart {
    int pos;
    int width;
    int max;
    const char* name;
  };
  // A record of the table: its lines in order; none when it is not shown.
  using TRecord = std::vector<TPart>;
  using TRecordMap = std::vector<TRecord>;

  // The model's records 1 to R, each "Name" NameWidth characters.
  TfrmEcrPrgTecPrtLineItem(const TRecordMap& map, QWidget* parent, int nameWidth = 12);

  const TRecordMap& Map() const { return m_map; }
  // The lines of a record whose "Name" is Name; a part past its end is
  // shorter or empty.
  static QStringList SplitRecord(const TRecord& record, const QString& name);
  // The "Name" of a record holding Lines: a whole line as it is; parts laid
  // over NameWidth blanks at their places.
  static QString JoinRecord(const TRecord& record, const QStringList& lines, int nameWidth = 12);

  // The lines of the working copy, line 1 first.
  const QStringList& Lines() const { return m_lines; }

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
  void lbxSysDescriptorClick();
  void edtDescriptorExit();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct TLine {
    int record;  // from 0
    const TPart* part;
  };
  const TRecordMap& m_map;
  std::vector<TLine> m_lineMap;
  QStringList m_lines;
  int m_nameWidth = 12;
  int m_records = 0;  // the records that have a row
  int m_shown = -1;   // the line the edit holds
};

class TfrmEcrPrgTecFs1450PrtLineItem : public TfrmEcrPrgTecPrtLineItem {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs1450PrtLineItem(QWidget* parent = nullptr);
  static const TRecordMap& RecordMap();
};

class TfrmEcrPrgTecMa1450PrtLineItem : public TfrmEcrPrgTecPrtLineItem {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecMa1450PrtLineItem(QWidget* parent = nullptr);
  static const TRecordMap& RecordMap();
};

class TfrmEcrPrgTecFs1650PrtLineItem : public TfrmEcrPrgTecPrtLineItem {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs1650PrtLineItem(QWidget* parent = nullptr);
  static const TRecordMap& RecordMap();
};

class TfrmEcrPrgTecMa1650PrtLineItem : public TfrmEcrPrgTecPrtLineItem {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecMa1650PrtLineItem(QWidget* parent = nullptr);
  static const TRecordMap& RecordMap();
};

// Makes the four editors known under the names the table gives them.
void RegisterTecPrtLineItemForms();
