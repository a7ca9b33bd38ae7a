#include "framework/forms/EcrTypingLimit.h"

#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace {

const char* const kLimitProperty = "ecrTypingLimit";
const char* const kFollowProperty = "ecrTypingLimitFollows";
constexpr int kNoLimit = 32767;  // a line edit's own "no limit"

// The edit's maximum length follows its text: never below the limit, never
// below what it holds, so a longer text shrinks as the user deletes and
// never grows again.
void Follow(QLineEdit* edit) {
  if (edit->property(kFollowProperty).toBool()) return;
  edit->setProperty(kFollowProperty, true);
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
    const int limit = TypingLimit(edit);
    edit->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
  });
}

}  // namespace

void SetTypingLimit(QLineEdit* edit, int limit) {
  if (!edit) return;
  const int typed = limit > 0 ? limit : kNoLimit;
  edit->setProperty(kLimitProperty, typed);
  Follow(edit);
  edit->setMaxLength(std::max<int>(typed, static_cast<int>(edit->text().size())));
}

int TypingLimit(const QLineEdit* edit) {
  const QVariant limit = edit->property(kLimitProperty);
  return limit.isValid() ? limit.toInt() : edit->maxLength();
}

void ShowWholeText(QLineEdit* edit, const QString& text) {
  if (!edit) return;
  if (!edit->property(kLimitProperty).isValid()) SetTypingLimit(edit, edit->maxLength());
  // Room first: setText cuts what does not fit.
  edit->setMaxLength(std::max<int>(TypingLimit(edit), static_cast<int>(text.size())));
  edit->setText(text);
}
