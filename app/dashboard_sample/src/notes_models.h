#pragma once
// The sample area's reads and screens: the organisation's notes, one page at a
// time with a search (remembered per organisation), and the dialog that makes
// a note with its Arabic name.

#include "palvo/api/sample_notes_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/list_screen_model.h"
#include "palvo/app/state/container.h"

#include <string>

namespace palvo::app::sample {

// One page of notes: the organisation, the search ("" for none) and the page (1-based).
struct NotesQuery {
  std::string org_id;
  std::string search;
  int64_t page = 1;
  std::string key_text() const;
  friend bool operator==(const NotesQuery&, const NotesQuery&) = default;
};

extern FutureFamily<NotesQuery, api::PaginatedSampleNotes> sampleNotesProvider;

// Warms the first page of the organisation's notes.
void warm_notes(Container& container, const std::string& org_id);

class NotesListModel : public ListScreenModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit NotesListModel(QObject* parent = nullptr);

 protected:
  void reload() override;
};

class NoteDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY formChanged)

 public:
  explicit NoteDialogModel(QObject* parent = nullptr) : FormModel(parent) {}
  QString name() const { return QString::fromStdString(name_.en); }
  void setName(const QString& v);
  QString nameAr() const { return QString::fromStdString(name_.ar); }
  void setNameAr(const QString& v);
  Q_INVOKABLE void save();

 signals:
  void formChanged();
  void saved(const QString& id);

 private:
  BilingualName name_;
};

}  // namespace palvo::app::sample
