# Shared by the list and delete benchmarks (sourced): starts a development server and writes a
# configuration logged in to it as the administrator.
#   start_devserver <devserver binary> <flags...>   sets srv_url, srv_pid; stopped by stop_devservers
#   bench_login <url>                               writes $HOME/.config/skelda-cli/config.yaml
bench_admin_password=Skelda12345
bench_srv_pids=()

start_devserver() {
  local bin=$1
  shift
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  "$bin" --port 0 --admin-password "$bench_admin_password" "$@" >"$fifo" &
  srv_pid=$!
  bench_srv_pids+=("$srv_pid")
  read -r srv_url <"$fifo"
  rm -f "$fifo"
}

stop_devservers() {
  for p in "${bench_srv_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${bench_srv_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  bench_srv_pids=()
}

bench_login() {
  local url=$1
  local key
  key=$(python3 -c 'import base64, os; print(base64.b64encode(os.urandom(32)).decode())')
  export SKELDA_ENCRYPTION_KEY=$key
  local password
  password=$(python3 - "$key" "$bench_admin_password" <<'PY'
import base64, os, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
key = base64.b64decode(sys.argv[1])
nonce = os.urandom(12)
print(base64.b64encode(nonce + AESGCM(key).encrypt(nonce, sys.argv[2].encode(), None)).decode())
PY
)
  mkdir -p "$HOME/.config/skelda-cli" "$HOME/.local/share/skelda-cli"
  cat >"$HOME/.config/skelda-cli/config.yaml" <<YAML
credentials:
  - name: admin@bench
    username: admin
    password: $password
    serveraddress: $url
current-credential-name: admin@bench
YAML
  echo "configpath: $HOME/.config/skelda-cli/config.yaml" >"$HOME/.local/share/skelda-cli/data.yaml"
}
