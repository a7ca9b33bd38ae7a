#pragma once

#include <vector>

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QLineEdit;

// The group name editors: the first N rows of a name table, in "Number"
// order, one edit each ("edtMG1" .. "edtMGN"). What is typed is stored as
// typed, blanks included.
class TfrmEcrPrgTecGrpName : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  TfrmEcrPrgTecGrpName(int count, const QString& caption, QWidget* parent);

  QLineEdit* edtMG(int n) const;
  int Count() const { return static_cast<int>(m_edits.size()); }

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;

private:
  QList<QLineEdit*> m_edits;
};

// "Major Group": ten names.
class TfrmEcrPrgTecMajorGrp : public TfrmEcrPrgTecGrpName {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecMajorGrp(QWidget* parent = nullptr)
      : TfrmEcrPrgTecGrpName(10, QStringLiteral("Major Group"), parent) {}
};

// "Minor Group": thirty names.
class TfrmEcrPrgTecMinorGrp : public TfrmEcrPrgTecGrpName {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecMinorGrp(QWidget* parent = nullptr)
      : TfrmEcrPrgTecGrpName(30, QStringLiteral("Minor Group"), parent) {}
};

// "Store/Commercial Message": the store message in lines 1 to 4 and the
// commercial message in lines 5 to 7 ("Edit1" .. "Edit7"), rows found by
// "Number". An empty line is stored as one blank.
class TfrmEcrPrgTecStrComMsg : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  static constexpr int kLines = 7;
  explicit TfrmEcrPrgTecStrComMsg(QWidget* parent = nullptr);

  QLineEdit* Edit(int line) const;
  int Lines() const { return static_cast<int>(m_edits.size()); }

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;

protected:
  // A model's own message lines: the group boxes in order, each with its
  // caption and number of lines, every line as long as Length.
  struct TGroup {
    const char* caption;
    int lines;
  };
  TfrmEcrPrgTecStrComMsg(const QString& caption, std::initializer_list<TGroup> groups, int length, QWidget* parent);

private:
  std::vector<QLineEdit*> m_edits;
};
