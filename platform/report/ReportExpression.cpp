/*
 * Reads the text of a band or control as a function, a literal or a field of a data set, and keeps
 * the running figures of aggregates. Parse settles the shape once, trying a call, a bare function
 * name, a quoted text, a number and a field in that order; the other methods only read what it
 * stored. Accumulate takes in the data set's current row and Reset starts over, so the caller
 * decides which rows a total covers by when it calls the two.
 */
#include "platform/report/ReportExpression.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

namespace {

[[noreturn]] void Fail(const QString& text, const QString& why) {
  throw EReportError(QStringLiteral("Expression \"%1\" %2").arg(text, why));
}

struct TFunctionName {
  const char* name;
  TReportExpression::TFunction function;
};

const TFunctionName kFunctions[] = {
    {"SUM", TReportExpression::TFunction::Sum},         {"COUNT", TReportExpression::TFunction::Count},
    {"MIN", TReportExpression::TFunction::Min},         {"MAX", TReportExpression::TFunction::Max},
    {"AVERAGE", TReportExpression::TFunction::Average}, {"AVG", TReportExpression::TFunction::Average},
};

bool FindFunction(const QString& name, TReportExpression::TFunction* function) {
  for (const TFunctionName& f : kFunctions)
    if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) {
      *function = f.function;
      return true;
    }
  return false;
}

bool IsQuoted(const QString& s) {
  return s.size() >= 2 && (s.front() == u'\'' || s.front() == u'"') && s.back() == s.front();
}

}  // namespace

TReportExpression TReportExpression::Parse(const QString& text, const TReport& report) {
  TReportExpression e;
  e.m_text = text;
  QString body = text.trimmed();
  if (body.isEmpty()) Fail(text, QStringLiteral("is empty"));

  // The closing bracket must end the text: "Sum (Amt)" gives "Sum" and "Amt". The dot option lets
  // the argument span lines.
  static const QRegularExpression kCall(QStringLiteral("^([A-Za-z_]+)\\s*\\((.*)\\)$"),
                                        QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch call = kCall.match(body);
  if (call.hasMatch()) {
    if (!FindFunction(call.captured(1), &e.m_function)) Fail(text, QStringLiteral("names an unknown function"));
    body = call.captured(2).trimmed();
    if (body.isEmpty() && e.m_function != TFunction::Count) Fail(text, QStringLiteral("needs a field"));
  } else if (FindFunction(body, &e.m_function)) {
    // A bare function name is tried before fields, so "count" alone is the row count even where a
    // field is called Count.
    if (e.m_function != TFunction::Count) Fail(text, QStringLiteral("needs a field"));
    body.clear();
  }
  e.m_hasArgument = !body.isEmpty();
  // COUNT and COUNT() both stop here with no field; Accumulate then counts rows without reading a
  // value.
  if (!e.m_hasArgument) return e;

  if (IsQuoted(body)) {
    e.m_isLiteral = true;
    e.m_literal = body.mid(1, body.size() - 2);
    return e;
  }
  // Whatever starts with a quote here lacks its partner: 'abc, 'abc" and a lone quote all fail.
  if (body.front() == u'\'' || body.front() == u'"') Fail(text, QStringLiteral("has an unterminated text"));
  bool isNumber = false;
  // Numbers must be tried before the split at the full stop, or "12.5" would go on as a field
  // name.
  const double number = body.toDouble(&isNumber);
  if (isNumber) {
    e.m_isLiteral = true;
    e.m_literal = number;
    return e;
  }
  if (body.contains(u'(') || body.contains(u')')) Fail(text, QStringLiteral("has unbalanced brackets"));

  // "TheTable.GS Amt": the part before the first full stop names a data set
  // only when the report knows a data set of that name; field names may hold
  // full stops of their own ("Min. Stock").
  QString field = body;
  e.m_dataSet = report.DataSet();
  const int dot = body.indexOf(u'.');
  if (dot > 0) {
    if (const TReportDataSet* named = report.FindDataSet(body.left(dot).trimmed())) {
      e.m_dataSet = named;
      field = body.mid(dot + 1).trimmed();
    }
  }
  if (field.isEmpty()) Fail(text, QStringLiteral("needs a field"));
  // An unknown field is no parse error: the index stays negative and FieldAt answers null.
  e.m_field = e.m_dataSet ? e.m_dataSet->FieldIndex(field) : -1;
  return e;
}

QVariant TReportExpression::FieldAt(bool next) const {
  if (m_isLiteral) return m_literal;
  if (!m_dataSet || m_field < 0) return {};
  return next ? m_dataSet->PeekValue(m_field) : m_dataSet->Value(m_field);
}

QVariant TReportExpression::Value() const {
  switch (m_function) {
    case TFunction::None:
      return FieldAt(false);
    case TFunction::Sum:
      return m_sum;
    case TFunction::Count:
      return m_count;
    case TFunction::Min:
      // Until a value has been taken in, the minimum and maximum are still infinities and an
      // average would divide by zero, so these three show null; SUM shows 0.
      return m_count > 0 ? QVariant(m_min) : QVariant();
    case TFunction::Max:
      return m_count > 0 ? QVariant(m_max) : QVariant();
    case TFunction::Average:
      return m_count > 0 ? QVariant(m_sum / m_count) : QVariant();
  }
  return {};
}

QVariant TReportExpression::NextValue() const {
  return IsAggregate() ? Value() : FieldAt(true);
}

TFieldKind TReportExpression::Kind() const {
  switch (m_function) {
    case TFunction::None:
      if (m_dataSet && m_field >= 0 && !m_isLiteral) return m_dataSet->Field(m_field).kind;
      return TFieldKind::Auto;
    case TFunction::Count:
      return TFieldKind::Integer;
    default:
      return TFieldKind::Float;
  }
}

void TReportExpression::Accumulate() {
  if (!IsAggregate()) return;
  if (!m_hasArgument) {
    ++m_count;
    return;
  }
  const QVariant value = FieldAt(false);
  if (IsNullValue(value)) return;
  bool ok = false;
  const double number = FieldNumber(value, &ok);
  // COUNT(field) only asks that a value is there, so texts count as well; the other functions need
  // a number.
  if (!ok && m_function != TFunction::Count)
    throw EReportError(QStringLiteral("Expression \"%1\" cannot add the value \"%2\"").arg(m_text, value.toString()));
  ++m_count;
  m_sum += number;
  m_min = std::min(m_min, number);
  m_max = std::max(m_max, number);
}

void TReportExpression::Reset() {
  m_sum = 0;
  m_count = 0;
  // Opposite infinities let the first number win both comparisons: after a reset, 5 becomes
  // minimum and maximum alike.
  m_min = std::numeric_limits<double>::infinity();
  m_max = -std::numeric_limits<double>::infinity();
}
