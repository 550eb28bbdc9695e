#!/usr/bin/env bash
# Installs the Debian packages discbook needs to build, run and test, when missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins
  qt6-multimedia-dev libqt6multimediawidgets6
  # the decoder registry, asked which decoders a medium needs
  libgstreamer1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # MPEG-1 program streams (".mpg"/".dat" clips) and the MIDI parser with its synthesizer
  gstreamer1.0-plugins-bad
  # ASF clips and MPEG audio
  gstreamer1.0-plugins-ugly
  # a small General MIDI sound font for ".mid"/".rmi" music
  timgm6mb-soundfont
  zlib1g-dev libarchive-dev
  libarchive-tools  # bsdtar: the peer figure of the unpacking benchmark
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev
  xvfb xauth xdotool imagemagick fonts-dejavu-core
  # bench/container-cat.sh sets discbook-tool cat beside unzip -p of the same files
  zip unzip
  poppler-utils  # pdfinfo/pdftotext: the printing tests read back the PDFs they print
  fontconfig  # fc-cache: installed fonts are seen by other programs at once
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Two builds installing at once wait for each other instead of failing on apt's lock.
apt=("${as_root[@]}" flock -w 900 /var/lock/discbook-apt.lock apt-get -o DPkg::Lock::Timeout=900)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
