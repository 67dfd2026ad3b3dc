#pragma once

#include "core/help/HelpTopics.h"

#include <functional>

class QWidget;

// Every help icon and button opens its topic through here: a new help window owned by
// `opener`, shown modally and freed when it closes. A test records the requests instead.
namespace HelpSeam {

void open(QWidget* opener, help::Topic topic);

// An empty function goes back to the help window.
using Responder = std::function<void(QWidget* opener, help::Topic topic)>;
void setForTesting(Responder responder);

} // namespace HelpSeam
