# Sourced by the scripts that run Qt programs, which want a private runtime folder. One made
# here goes when the sourcing script ends, however it ends; one given stays, but its mode
# becomes 700 too, as Qt wants.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/links-runtime.XXXXXX)
  made_runtime_dir=$XDG_RUNTIME_DIR
  trap 'rm -rf -- "$made_runtime_dir"' EXIT
fi
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"
