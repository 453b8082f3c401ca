#pragma once

// The pride-month popup's record (no fields).
struct PrideMonthPopupData {};
