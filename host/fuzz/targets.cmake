# The fuzz targets: each is host/fuzz/<name>.cpp with its seeds in host/fuzz/corpus/<name>/.
set(VELMORA_FUZZ_TARGETS
  fuzz_asset_path
  fuzz_handover
  fuzz_link_check
  fuzz_manifest
  fuzz_minisign
  fuzz_command_args)
