#pragma once

namespace zindle {

enum class CaseChoice { Upper, Lower };

}  // namespace zindle
