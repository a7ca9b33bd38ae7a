#pragma once

#include <QStringList>

#include "tec/program/forms/EcrPrgTecDescriptorFM.h"

// "Financial Report Item": the descriptors the register prints before the
// lines of its financial report, listed under the lines' names as the
// register model orders them.
class TfrmEcrPrgTecFinRptItem : public TfrmEcrPrgTecDescriptorList {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFinRptItem(QWidget* parent = nullptr);

  // The line names of the Fs1450 and Fs1650 (100), the Ma1450 (96), the
  // Ma1650 (97), and the list any other model keeps (95).
  static QStringList FsNames();
  static QStringList Ma1450Names();
  static QStringList Ma1650Names();
  static QStringList DesignNames();
  // The names shown for a model of that name.
  static QStringList NamesFor(const QString& modelName);

  static constexpr int kMaxDescriptors = 130;
  // The descriptors of the working copy, row 1 first.
  const QStringList& Descriptors() const { return m_descriptors; }

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
  void lbxSysDescriptorClick();
  void changeText(const QString& text);

protected:
  // The line names of the model edited.
  virtual QStringList LineNames() const;

private:
  QStringList m_descriptors;  // one per row read, at most kMaxDescriptors
  bool m_showing = false;
};

void RegisterTecFinRptItemForm();
