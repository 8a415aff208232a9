#pragma once

namespace gui
{

// The pages of PageControl1 by their index in the form. The test page's tab is hidden until the service
// gesture, but a hidden tab keeps its index, so these hold in every state.
inline constexpr int DevicePageIndex = 0;
inline constexpr int ServerPageIndex = 1;
inline constexpr int TestPageIndex = 2;
inline constexpr int LockNoticePageIndex = 3;
inline constexpr int PlanPageIndex = 4;
inline constexpr int FindDevicesPageIndex = 5;

} // namespace gui
