/*
 * Translates the judgement of the typed text into Qt's validator states; a line edit rejects
 * keystrokes that give Invalid.
 */
#include "gui/number_validator.h"

namespace nx::gui {

QValidator::State NumberValidator::validate(QString& input, int& /*pos*/) const {
  switch (base::JudgeTypedNumber(input.toStdString(), field_)) {
    case base::TypedNumber::Number:
      return Acceptable;
    case base::TypedNumber::Start:
      return Intermediate;
    case base::TypedNumber::Neither:
      break;
  }
  return Invalid;
}

}  // namespace nx::gui
