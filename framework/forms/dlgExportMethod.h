#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

// TdlgExport ("Export"): how an export writes its file, or, relabelled by the
// import, how an import reads one. No choice is made when it opens.
class TdlgExport : public QDialog {
  Q_OBJECT

public:
  explicit TdlgExport(QWidget* parent = nullptr);

  QRadioButton* rbOverwrite() const { return m_overwrite; }
  QRadioButton* rbAppend() const { return m_append; }
  QRadioButton* rbAppendUpdate() const { return m_appendUpdate; }
  QCheckBox* cbExportChanges() const { return m_exportChanges; }
  QPushButton* btnOK() const { return m_ok; }
  QPushButton* btnCancel() const { return m_cancel; }

  // The import's labels: "Import PLU File", the PLU texts, "Append/Update"
  // shown; the check box ("Import partial PLU file") disabled when
  // PartialAllowed is false. While it is checked "Append/Update" cannot be
  // chosen.
  void RelabelForImport(bool partialAllowed);

private:
  void ExportChangesToggled(bool checked);

  QRadioButton* m_overwrite = nullptr;
  QRadioButton* m_append = nullptr;
  QRadioButton* m_appendUpdate = nullptr;
  QCheckBox* m_exportChanges = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_import = false;
};
