#pragma once

namespace basic {
class MessageService;
}

namespace xqtgl {

// The 3D view module's relay, made on first use and kept until the program ends. It carries
// "visModeChanged" when the visualisation mode changes; the project listens to it.
basic::MessageService& viewMessages();

} // namespace xqtgl
