#include "gui/number_validator.h"

namespace nx::gui {

QValidator::State NumberValidator::validate(QString& input, int& /*pos*/) const {
  switch (app::JudgeTypedNumber(input.toStdString(), field_)) {
    case app::TypedNumber::Number:
      return Acceptable;
    case app::TypedNumber::Start:
      return Intermediate;
    case app::TypedNumber::Neither:
      break;
  }
  return Invalid;
}

}  // namespace nx::gui
