# What the tests that start a Windows package under Wine share; sourced by them.

# Runs the script again, first argument --inside-display, on a virtual display of its own and, where root may make
# one, in a network namespace that has only loopback: should a click miss its field, the form's own addresses could
# not be reached from there, and the tool's default port is free there whatever else runs on the machine.
# Usage: run_on_own_display_and_network <script> <absolute arguments...>
run_on_own_display_and_network() {
  local script
  script=$(realpath "$1")
  shift
  local display=(xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -dpi 96" "$script" --inside-display)
  if [ "$(id -u)" -eq 0 ] && unshare --net true 2> /dev/null; then
    exec unshare --net sh -c 'ip link set lo up && exec "$@"' sh "${display[@]}" "$@"
  fi
  exec "${display[@]}" "$@"
}

# A Wine prefix of its own below $1, brought up before the first program: no Mono or Gecko prompts, no menu entries.
# Sets no_aslr: Wine starts, as the Windows tests do, without address space randomisation where allowed.
start_fresh_wine() {
  export WINEPREFIX=$1/wine WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  no_aslr=()
  setarch x86_64 -R true 2> /dev/null && no_aslr=(setarch x86_64 -R)
  "${no_aslr[@]}" wineboot --init > "$1/wineboot.log" 2>&1
}

# The first visible window with the caption $1, waited for up to $2 tenths of a second; nothing when none came.
visible_window() {
  local found="" _
  for _ in $(seq "$2"); do
    found=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 || true)
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}
