# Sourced by the benchmark scripts: serves a folder over HTTP on 127.0.0.1
# with nginx (pid file and logs in the work folder, so cleanup can stop it).
#   start_nginx WORK PORT ROOT
start_nginx() {
  local work=$1 port=$2 root=$3
  cat > "$work/nginx.conf" <<CONF
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 256; }
http {
  access_log off;
  server { listen 127.0.0.1:$port; root $root; }
}
CONF
  chmod -R a+rX "$work"
  nginx -c "$work/nginx.conf" -p "$work"
}
